#include "board/network/ip4_config.h"

#include <algorithm>

#include "platform/runtime/variables.h"
#include "platform/uefi/private/network_stack.h"
#include "platform/uefi/protocols/ip4.h"

namespace {

struct Adapter : EFI_IP4_CONFIG_PROTOCOL {
    EFI_IP4_CONFIG2_PROTOCOL* successor;
    EFI_EVENT done;  // Null unless it is started.
};

Adapter& AdapterOf(EFI_IP4_CONFIG_PROTOCOL* self) { return *static_cast<Adapter*>(self); }

EFI_STATUS SetPolicy(const Adapter& adapter, EFI_IP4_CONFIG2_POLICY policy) {
    return adapter.successor->SetData(adapter.successor, Ip4Config2DataTypePolicy, sizeof policy, &policy);
}

EFI_STATUS Stop(EFI_IP4_CONFIG_PROTOCOL* self) {
    Adapter& adapter = AdapterOf(self);
    if (!adapter.done) return EFI_NOT_STARTED;
    const EFI_EVENT done = std::exchange(adapter.done, nullptr);
    adapter.successor->UnregisterDataNotify(adapter.successor, Ip4Config2DataTypeInterfaceInfo, done);
    return SetPolicy(adapter, Ip4Config2PolicyStatic);
}

// The successor has one notification for the first addresses and for later ones, so `done` stands for both.
EFI_STATUS Start(EFI_IP4_CONFIG_PROTOCOL* self, EFI_EVENT done, EFI_EVENT) {
    Adapter& adapter = AdapterOf(self);
    if (!done) return EFI_INVALID_PARAMETER;
    if (adapter.done) return EFI_ALREADY_STARTED;
    EFI_STATUS status = adapter.successor->RegisterDataNotify(adapter.successor, Ip4Config2DataTypeInterfaceInfo, done);
    if (EFI_ERROR(status)) return status;
    adapter.done = done;
    status = SetPolicy(adapter, Ip4Config2PolicyDhcp);
    if (EFI_ERROR(status)) Stop(self);
    return status;
}

PoolBuffer ReadInterfaceInfo(EFI_IP4_CONFIG2_PROTOCOL* successor) {
    size_t size = 0;
    successor->GetData(successor, Ip4Config2DataTypeInterfaceInfo, &size, nullptr);
    PoolBuffer info = PoolBuffer::Allocate(size);
    if (!info || EFI_ERROR(successor->GetData(successor, Ip4Config2DataTypeInterfaceInfo, &size, info.data())))
        return {};
    return info;
}

EFI_STATUS GetData(EFI_IP4_CONFIG_PROTOCOL* self, size_t* size, EFI_IP4_IPCONFIG_DATA* data) {
    if (!size) return EFI_INVALID_PARAMETER;
    if (!AdapterOf(self).done) return EFI_NOT_STARTED;
    const PoolBuffer record = ReadInterfaceInfo(AdapterOf(self).successor);
    const auto* info = record.As<EFI_IP4_CONFIG2_INTERFACE_INFO>();
    if (!info) return EFI_DEVICE_ERROR;
    if (info->StationAddress == EFI_IPv4_ADDRESS{}) return EFI_NOT_READY;

    const size_t needed = sizeof *data + info->RouteTableSize * sizeof(EFI_IP4_ROUTE_TABLE);
    if (std::exchange(*size, needed) < needed || !data) return EFI_BUFFER_TOO_SMALL;
    *data = {info->StationAddress, info->SubnetMask, info->RouteTableSize,
             reinterpret_cast<EFI_IP4_ROUTE_TABLE*>(data + 1)};
    std::copy_n(info->RouteTable, info->RouteTableSize, data->RouteTable);
    return EFI_SUCCESS;
}

}  // namespace

void InstallIp4Config() {
    const auto settings = ReadVariableAs<NETWORK_STACK_SETTINGS>(NETWORK_STACK_SETTINGS::kName, NetworkStackVarGuid);
    if (!settings || !settings->enabled) return;
    for (EFI_HANDLE handle : HandlesWith(EFI_IP4_CONFIG2_PROTOCOL::kGuid)) {
        if (HandleProtocol<EFI_IP4_CONFIG_PROTOCOL>(handle)) continue;
        auto* successor = HandleProtocol<EFI_IP4_CONFIG2_PROTOCOL>(handle);
        InstallProtocol<EFI_IP4_CONFIG_PROTOCOL>(new Adapter{{Start, Stop, GetData}, successor}, &handle);
    }
}

#include "update/net/cable.h"

#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/dhcp4.h"
#include "update/net/addresses.h"
#include "update/net/service_child.h"

namespace {

constexpr uint8_t kParameterRequestList = 55, kSubnetMask = 1, kRouter = 3, kNameServer = 6;
constexpr uint8_t kWantedParameters[] = {kParameterRequestList, 3, kSubnetMask, kRouter, kNameServer};
constexpr const uint8_t* kOptions[] = {kWantedParameters};

constexpr size_t kPauseMicroseconds = 500'000;
constexpr int kTimeoutTicks = 11;
// Ends the wait on a machine whose clock stands still.
constexpr int kMostPauses = 4 * kTimeoutTicks;

constexpr ChildMessages kMessages{
    .locateFailed = "Cable_Init create service child fail -%r!\n",
    .createFailed = "Cable_Init create service child fail -%r!\n",
    .openFailed = "Cable_Init open protocol fail -%r!\n",
};

uint8_t ClockSecond() {
    EFI_TIME now{};
    gRT->GetTime(&now, nullptr);
    return now.Second;
}

EFI_STATUS AwaitExchange(const Completion& done) {
    uint8_t second = ClockSecond();
    for (int ticks = 0, pauses = 0; !done.IsSet(); ++pauses) {
        const uint8_t now = ClockSecond();
        ticks += std::exchange(second, now) != now;
        if (ticks == kTimeoutTicks || pauses == kMostPauses) return EFI_TIMEOUT;
        gBS->Stall(kPauseMicroseconds);
    }
    return EFI_SUCCESS;
}

EFI_STATUS RunExchange(EFI_DHCP4_PROTOCOL* dhcp, EFI_DHCP4_CONFIG_DATA config, Completion& done) {
    config.OptionCount = std::size(kOptions);
    config.OptionList = kOptions;
    EFI_STATUS status = dhcp->Configure(dhcp, &config);
    if (LogIfFailed(status, "Cable_Init DHCP configurature fail -%r!\n")) return status;
    EFI_EVENT event = nullptr;
    status = done.Create(event);
    if (LogIfFailed(status, "Cable_Init create event fail -%r!\n")) return status;
    status = dhcp->Start(dhcp, event);
    if (LogIfFailed(status, "Cable_Init start fail -%r!\n")) return status;
    status = AwaitExchange(done);
    // An exchange that is left running would make the next attempt fail.
    if (LogIfFailed(status, "Cable_Init timeout fail -%r!\n")) dhcp->Stop(dhcp);
    return status;
}

EFI_STATUS ReadLease(EFI_DHCP4_PROTOCOL* dhcp, EFI_IP4_IPCONFIG_DATA& lease) {
    EFI_DHCP4_MODE_DATA mode{};
    const EFI_STATUS status = dhcp->GetModeData(dhcp, &mode);
    if (EFI_ERROR(status)) return status;
    if (mode.State != Dhcp4Bound) return EFI_NOT_READY;
    auto* route = static_cast<EFI_IP4_ROUTE_TABLE*>(PoolAlloc(sizeof(EFI_IP4_ROUTE_TABLE)));
    if (!route) return EFI_OUT_OF_RESOURCES;
    *route = {.GatewayAddress = mode.RouterAddress};
    lease = {mode.ClientAddress, mode.SubnetMask, 1, route};
    DebugWrite("Cable_Init start success:\n");
    for (const auto& address : {mode.ClientAddress, mode.SubnetMask, mode.RouterAddress}) {
        LogAddress("    %d.%d.%d.%d\n", address);
    }
    return EFI_SUCCESS;
}

EFI_STATUS Cable_Init(QuorCableProtocol* self, EFI_HANDLE device, EFI_IP4_IPCONFIG_DATA* lease) {
    if (!self || !device || !lease) {
        DebugWrite("Cable_Init invalid parameters!\n");
        return EFI_INVALID_PARAMETER;
    }
    Completion done;
    ServiceChild<EFI_DHCP4_PROTOCOL> dhcp(kMessages);
    EFI_STATUS status = dhcp.Open(device, self->ImageHandle);
    if (EFI_ERROR(status)) return status;

    EFI_DHCP4_MODE_DATA mode{};
    dhcp->GetModeData(dhcp.get(), &mode);
    if (mode.State == Dhcp4Bound) {
        DebugWrite("Cable_Init DHCP already complete!\n");
    } else {
        status = RunExchange(dhcp.get(), mode.ConfigData, done);
    }
    return EFI_ERROR(status) ? status : ReadLease(dhcp.get(), *lease);
}

EFI_STATUS DeviceHandle(QuorCableProtocol*, size_t* count, EFI_HANDLE** handles) {
    return LocateDevices(EFI_DHCP4_PROTOCOL::kServiceBindingGuid, "Locate Handle Buffer support Ip4 Config2 = %r\n",
                         count, handles);
}

}  // namespace

QuorCableProtocol gCableProtocol = {nullptr, DeviceHandle, Cable_Init, [](QuorCableProtocol*) { return EFI_SUCCESS; }};

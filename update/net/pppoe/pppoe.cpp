#include "update/net/pppoe/pppoe.h"

#include <memory>

#include "update/net/addresses.h"
#include "update/net/pppoe/pppoe_service.h"

namespace {

std::unique_ptr<PPPOEService> gService;

EFI_STATUS DeviceHandle(QuorPppoeProtocol*, size_t* count, EFI_HANDLE** handles) {
    return LocateDevices(EFI_MANAGED_NETWORK_PROTOCOL::kServiceBindingGuid, "Error: Locate Handle Buffer = %r\n", count,
                         handles);
}

EFI_STATUS PPPOEInit(QuorPppoeProtocol* self, EFI_HANDLE device, PPPOEService** service, const PPPOE_CONFIG* config) {
    gService.reset();
    *service = nullptr;
    if (!device) return EFI_ABORTED;
    DebugWrite("PPPOE Start\nPPPOE Environment Init\n");
    std::unique_ptr<PPPOEService> created(new (std::nothrow) PPPOEService(self->ImageHandle, *config));
    if (!created) DebugWrite("EFI OUT OF RESOURCES\n");
    EFI_STATUS status = created ? created->Open(device) : EFI_OUT_OF_RESOURCES;
    if (LogIfFailed(status, "PPPOE Environment Init Fail = %r\n")) return status;
    status = created->StartTimer();
    if (LogIfFailed(status, "Init create Callback event = %r\n")) return status;

    DebugWrite("PPPOE Environment Success\n");
    gService = std::move(created);
    *service = gService.get();
    return status;
}

EFI_STATUS Discovery(QuorPppoeProtocol*, PPPOEService* service) {
    return service ? service->Discover() : EFI_NOT_READY;
}

EFI_STATUS Session(QuorPppoeProtocol*, PPPOEService* service, EFI_IPv4_ADDRESS* address, EFI_IPv4_ADDRESS* dnsServer) {
    return service ? service->BringUp(*address, *dnsServer) : EFI_NOT_READY;
}

EFI_STATUS PPPOE_Stop(QuorPppoeProtocol*, PPPOEService* service) { return service ? service->Stop() : EFI_SUCCESS; }

}  // namespace

QuorPppoeProtocol gPppoeProtocol = {nullptr, nullptr, DeviceHandle, PPPOEInit, Discovery, Session, PPPOE_Stop};

void ResetManagedNetwork(PPPOEService* service) {
    if (service) service->Port().Reset();
}

#include "update/net/download_client.h"

#include "platform/runtime/services.h"
#include "update/net/addresses.h"

DownloadClient gDownloadClient;

namespace {

template <typename Protocol>
EFI_STATUS Open(Protocol*& protocol) {
    void* opened = nullptr;
    const EFI_STATUS status = gBS->OpenProtocol(gDownloadClient.handle, &Protocol::kGuid, &opened, gImageHandle,
                                                gDownloadClient.handle, EFI_OPEN_PROTOCOL_BY_DRIVER);
    // Opened by this driver before; not every firmware gives the interface again then.
    if (status == EFI_ALREADY_STARTED) {
        if (opened) protocol = static_cast<Protocol*>(opened);
        return protocol ? EFI_SUCCESS : EFI_NOT_FOUND;
    }
    protocol = EFI_ERROR(status) ? nullptr : static_cast<Protocol*>(opened);
    return status;
}

}  // namespace

EFI_STATUS InstallDownloadClientProtocols() {
    DownloadClient& client = gDownloadClient;
    if (!client.handle) {
        // A failed call may leave anything in the handle it was given.
        EFI_HANDLE handle = nullptr;
        const EFI_STATUS status = gBS->InstallMultipleProtocolInterfaces(
            &handle, &QuorDnsProtocol::kGuid, &gDnsProtocol, &QuorHttpProtocol::kGuid, &gHttpProtocol,
            &QuorPppoeProtocol::kGuid, &gPppoeProtocol, &QuorCableProtocol::kGuid, &gCableProtocol,
            &QuorDownloadProtocol::kGuid, &gDownloadProtocol, nullptr);
        if (LogIfFailed(status, "Install download client protocols = %r\n")) return status;
        client.handle = handle;
    }
    gPppoeProtocol.ImageHandle = gHttpProtocol.ImageHandle = gDnsProtocol.ImageHandle = gImageHandle;
    gPppoeProtocol.ControllerHandle = gHttpProtocol.ControllerHandle = gDnsProtocol.ControllerHandle = client.handle;
    gCableProtocol.ImageHandle = gImageHandle;

    // Every one is opened, so that none keeps a pointer from an earlier call; the first failure is the result.
    const EFI_STATUS results[] = {Open(client.cable), Open(client.pppoe), Open(client.dns), Open(client.http),
                                  Open(client.download)};
    for (const EFI_STATUS status : results) {
        if (LogIfFailed(status, "Open download client protocol = %r\n")) return status;
    }
    return EFI_SUCCESS;
}

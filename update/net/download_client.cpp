#include "update/net/download_client.h"

#include "platform/runtime/services.h"

DownloadClient gDownloadClient;

namespace {

template <typename Protocol>
EFI_STATUS Open(Protocol*& protocol) {
    void* opened = nullptr;
    const EFI_STATUS status = gBS->OpenProtocol(gDownloadClient.handle, &Protocol::kGuid, &opened, gImageHandle,
                                                gDownloadClient.handle, EFI_OPEN_PROTOCOL_BY_DRIVER);
    if (status == EFI_ALREADY_STARTED) return EFI_SUCCESS;
    protocol = EFI_ERROR(status) ? nullptr : static_cast<Protocol*>(opened);
    return status;
}

}  // namespace

EFI_STATUS InstallDownloadClientProtocols() {
    DownloadClient& client = gDownloadClient;
    if (!client.handle) {
        gBS->InstallMultipleProtocolInterfaces(&client.handle, &QuorDnsProtocol::kGuid, &gDnsProtocol,
                                               &QuorHttpProtocol::kGuid, &gHttpProtocol, &QuorPppoeProtocol::kGuid,
                                               &gPppoeProtocol, &QuorCableProtocol::kGuid, &gCableProtocol,
                                               &QuorDownloadProtocol::kGuid, &gDownloadProtocol, nullptr);
    }
    gPppoeProtocol.ImageHandle = gHttpProtocol.ImageHandle = gDnsProtocol.ImageHandle = gImageHandle;
    gPppoeProtocol.ControllerHandle = gHttpProtocol.ControllerHandle = gDnsProtocol.ControllerHandle = client.handle;
    gCableProtocol.ImageHandle = gImageHandle;

    Open(client.cable);
    Open(client.pppoe);
    Open(client.dns);
    Open(client.http);
    return Open(client.download);
}

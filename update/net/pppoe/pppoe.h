// A DSL connection: PPPoE (RFC 2516) run directly on Ethernet frames.
#pragma once

#include "platform/uefi/types.h"

inline constexpr size_t kLongestPppCredential = 40;

// PPPOEInit takes a copy, so the caller can wipe this at once.
struct PPPOE_CONFIG {
    char Login_Name[kLongestPppCredential + 1];
    char Login_Password[kLongestPppCredential + 1];
};

// There is one service at a time: it lives until the next PPPOEInit.
class PPPOEService;

struct QuorPppoeProtocol {
    static constexpr EFI_GUID kGuid = "22F737C9-F55B-4DAF-AC4E-D75EB60FE65A"_guid;

    EFI_HANDLE ImageHandle;
    EFI_HANDLE ControllerHandle;
    // The caller frees the handles.
    EFI_STATUS (*DeviceHandle)(QuorPppoeProtocol* self, size_t* count, EFI_HANDLE** handles);
    // *service is null after a failure.
    EFI_STATUS(*PPPOEInit)
    (QuorPppoeProtocol* self, EFI_HANDLE device, PPPOEService** service, const PPPOE_CONFIG* ConfigPtr);
    // EFI_UNSUPPORTED when no access concentrator has granted a session after about three seconds.
    EFI_STATUS (*Discovery)(QuorPppoeProtocol* self, PPPOEService* service);
    // Brings up the link, logs in and obtains the addresses. EFI_INVALID_PARAMETER when the login is refused,
    // EFI_CONNECTION_RESET when the concentrator ends the session, EFI_ABORTED or EFI_TIMEOUT when the link closes or
    // falls silent before the login is answered.
    EFI_STATUS(*Session)
    (QuorPppoeProtocol* self, PPPOEService* service, EFI_IPv4_ADDRESS* address, EFI_IPv4_ADDRESS* dnsServer);
    // Harmless in any state, and with a null service.
    EFI_STATUS (*PPPOE_Stop)(QuorPppoeProtocol* self, PPPOEService* service);
};

extern QuorPppoeProtocol gPppoeProtocol;

// Takes the configuration off the service's managed-network instance, which stops its traffic.
void ResetManagedNetwork(PPPOEService* service);

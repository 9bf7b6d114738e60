// The resolver, which finds the update server's address.
#pragma once

#include <span>

#include "platform/uefi/protocols/ip4.h"

// Set these two before DNSInit.
extern EFI_IPv4_ADDRESS gDnsStationAddress;
extern EFI_IPv4_ADDRESS gDnsServerAddress;
// What the last successful look-up found first, and where HTTPConnect connects to.
extern EFI_IPv4_ADDRESS gResolvedServerAddress;
// Every address that it found, in the order of the reply, for when the first does not answer.
std::span<const EFI_IPv4_ADDRESS> ResolvedServerAddresses();

// The result for a reply that gave no address. It is a failure, though not an error to EFI_ERROR.
inline constexpr EFI_STATUS kDnsReplyRejected = 1;

// There is one session at a time: it lives until the next DNSInit.
struct DNS_SESSION;

struct QuorDnsProtocol {
    static constexpr EFI_GUID kGuid = "523E5D4F-0EEA-44E3-9513-D15B92D20F96"_guid;

    EFI_HANDLE ImageHandle;
    EFI_HANDLE ControllerHandle;
    // The caller frees the handles.
    EFI_STATUS (*DNSDeviceHandle)(QuorDnsProtocol* self, size_t* count, EFI_HANDLE** handles);
    EFI_STATUS (*DNSInit)(QuorDnsProtocol* self, DNS_SESSION** DNSptr, const EFI_IPv4_ADDRESS* subnetMask);
    // `routes` may be null.
    EFI_STATUS(*DNSConnect)
    (QuorDnsProtocol* self, EFI_HANDLE device, const EFI_IP4_IPCONFIG_DATA* routes, DNS_SESSION* DNSptr);
    // Only EFI_SUCCESS means that an address was found. A silent server gives EFI_TIMEOUT after ten seconds.
    EFI_STATUS (*GetIPbyName)(QuorDnsProtocol* self, DNS_SESSION* DNSptr, const char* host);
};

extern QuorDnsProtocol gDnsProtocol;

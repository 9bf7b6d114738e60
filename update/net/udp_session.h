// The UDP4 instance over which the resolver talks to a DNS server.
#pragma once

#include <span>
#include <vector>

#include "platform/uefi/protocols/ip4.h"
#include "platform/uefi/protocols/udp4.h"
#include "update/net/service_child.h"

class Udp4pack {
public:
    Udp4pack(const EFI_IPv4_ADDRESS& station, const EFI_IPv4_ADDRESS& mask, const EFI_IPv4_ADDRESS& server);

    // In the order of their use.
    EFI_STATUS OpenUdp4Instance(EFI_HANDLE device, EFI_HANDLE agent) { return udp_.Open(device, agent); }
    EFI_STATUS InitializeInstanceData();
    EFI_STATUS ConfigureUdp4Instance();
    EFI_STATUS AddRouteTable(const EFI_IP4_IPCONFIG_DATA& routes);
    // Learns the port that the driver chose.
    uint16_t ReadStationPort();
    // Both give EFI_TIMEOUT after ten seconds.
    EFI_STATUS DNSTransmit(std::span<const uint8_t> datagram);
    EFI_STATUS UDPReceive(std::vector<uint8_t>& datagram);
    EFI_STATUS CloseUdp4Instance() { return udp_.Close(); }

private:
    EFI_STATUS Await(Completion& completion, EFI_UDP4_COMPLETION_TOKEN& token);

    EFI_IPv4_ADDRESS mask_;
    EFI_UDP4_SESSION_DATA sessionData_;
    EFI_UDP4_COMPLETION_TOKEN transmitToken_{}, receiveToken_{};
    Completion transmitted_, received_;
    ServiceChild<EFI_UDP4_PROTOCOL> udp_;
};

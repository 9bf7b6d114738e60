// The TCP4 connection over which the HTTP client talks to the update server.
#pragma once

#include <array>
#include <string>

#include "platform/uefi/protocols/ip4.h"
#include "platform/uefi/protocols/tcp4.h"
#include "update/net/service_child.h"

// Each wait gives EFI_TIMEOUT, and resets the connection, when the server stays silent.
class Tcp4pack {
public:
    Tcp4pack(const EFI_IPv4_ADDRESS& station, const EFI_IPv4_ADDRESS& mask);

    // In the order of their use.
    EFI_STATUS OpenTcp4Instance(EFI_HANDLE device, EFI_HANDLE agent) { return tcp_.Open(device, agent); }
    EFI_STATUS InitializeInstanceData();
    EFI_STATUS ConfigureTcp4Instance(const EFI_IPv4_ADDRESS& server);
    EFI_STATUS AddRouteTable(const EFI_IP4_IPCONFIG_DATA& routes);
    EFI_STATUS Connect();
    // Does not wait until the request has gone out.
    EFI_STATUS HttpTransmit(std::string request);
    EFI_STATUS StartReceive();
    // The segment is valid until the next StartReceive. The guard may end the wait, which resets the connection.
    EFI_STATUS AwaitSegment(std::string_view& segment, WaitGuard* guard);
    EFI_STATUS Disconnect();
    EFI_STATUS CloseTcp4Instance() { return tcp_.Close(); }

private:
    EFI_STATUS Await(Completion& completion, const EFI_TCP4_COMPLETION_TOKEN& token, WaitGuard* guard = nullptr);

    EFI_IPv4_ADDRESS station_, mask_;
    std::string request_;
    bool requestPending_ = false;
    std::array<char, 4096> segment_{};
    EFI_TCP4_TRANSMIT_DATA transmitData_{};
    EFI_TCP4_RECEIVE_DATA receiveData_{};
    EFI_TCP4_CONNECTION_TOKEN connectToken_{};
    EFI_TCP4_IO_TOKEN transmitToken_{}, receiveToken_{};
    EFI_TCP4_CLOSE_TOKEN closeToken_{};
    Completion connected_, transmitted_, received_, closed_;
    ServiceChild<EFI_TCP4_PROTOCOL> tcp_;
};

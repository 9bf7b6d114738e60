// The IP control protocol (RFC 1332), which obtains our address and the name servers (RFC 1877).
#pragma once

#include "platform/uefi/types.h"
#include "update/net/pppoe/lcp.h"

// The options of our request: the address, and the name servers of RFC 1877.
enum IPCP_OPTION : uint8_t {
    IPCP_IP_ADDRESS = 3,
    IPCP_PRIMARY_DNS = 129,
    IPCP_SECONDARY_DNS = 131,
};

class IPCPService final : public Negotiation {
public:
    IPCPService(PppSender& sender, LCPService& lcp) : Negotiation(PPP_IPCP, sender), lcp_(lcp) {}

    void Interpret(const PppPacket& packet);
    void SendConfigureRequest() override;
    const EFI_IPv4_ADDRESS& Address() const { return address_.value; }
    const EFI_IPv4_ADDRESS& PrimaryDns() const { return primaryDns_.value; }

private:
    // An address that is being negotiated.
    struct Field {
        uint8_t option;
        const char* logName;
        EFI_IPv4_ADDRESS value{};
        bool requested = true;
    };

    bool CheckRequest(const PppPacket& packet, Options options) override;
    void OnNak(const PppPacket& packet, Options options) override;
    void OnReject(Options options) override;
    void OnOtherCode(const PppPacket& packet) override;
    void OnOpened(PppState from) override;
    void OnFinished(PppState state) override;

    Field* FieldOf(const PppOption& option);
    EFI_STATUS NCP_IP_Configure_Reject_Check(Options options);

    LCPService& lcp_;
    Field address_{IPCP_IP_ADDRESS, "NCP_IP_ADDRESS"};
    Field primaryDns_{IPCP_PRIMARY_DNS, "NCP_PRIMARY_DNS_ADDRESS"};
    Field secondaryDns_{IPCP_SECONDARY_DNS, "NCP_SECONDARY_DNS_ADDRESS"};
};

// The link control protocol, with this side as the client.
#pragma once

#include "update/net/pppoe/negotiation.h"

class LCPService final : public Negotiation {
public:
    explicit LCPService(PppSender& sender);

    void PPP_LCP_Interpret(const PppPacket& packet);
    void SendConfigureRequest() override;
    void SendTerminateRequest();
    // How the peer wants us to log in, if at all.
    std::optional<PPP_PROTOCOL> Authentication() const { return authentication_; }

private:
    bool CheckRequest(const PppPacket& packet, Options options) override;
    void OnNak(const PppPacket& packet, Options options) override;
    void OnReject(Options options) override;
    void OnOtherCode(const PppPacket& packet) override;
    void OnOpened(PppState from) override;

    bool ChooseAuthentication(const PppOption& option);
    bool IsOwnMagicNumber(const PppOption& option) const;
    void OnCodeReject();
    void SendEchoReply(const PppPacket& request);

    uint32_t TakeNewMagicNumber();

    // Offered in every request and carried by every echo reply, so that the peer sees the number it acknowledged.
    uint32_t magicNumber_;
    std::optional<PPP_PROTOCOL> authentication_;
};

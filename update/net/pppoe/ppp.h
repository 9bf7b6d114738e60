// PPP over an established session: hands received packets to its protocols. It needs no network, only a carrier.
#pragma once

#include "update/net/pppoe/ipcp.h"
#include "update/net/pppoe/login.h"

class PppService {
    PppSender sender_;

public:
    PppService(PppCarrier& carrier, const PPPOE_CONFIG& credentials)
        : sender_(carrier), lcp(sender_), login(sender_, credentials), ipcp(sender_, lcp) {}

    // The session exists: from now on the peer's packets are answered.
    void LinkUp();
    // The payload of a session frame.
    void Dispatch(std::span<const uint8_t> payload);
    // Sends the request that opens a protocol's phase. False if that needs an opened link and there is none.
    bool Output(PPP_PROTOCOL protocol);
    // Sends the phase's request again, if this side makes one: the peer asks for a CHAP response.
    void Restart(PPP_PROTOCOL protocol);

    LCPService lcp;
    PppLogin login;
    IPCPService ipcp;
};

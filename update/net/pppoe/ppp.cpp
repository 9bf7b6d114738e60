#include "update/net/pppoe/ppp.h"

#include "platform/runtime/print.h"

namespace {

bool RejectsProtocol(const PppPacket& packet, PPP_PROTOCOL protocol) {
    ByteReader in(packet.data);
    return packet.code == PPP_PROTOCOL_REJECT && in.U16BigEndian() == protocol && !in.Overran();
}

}  // namespace

void PppService::LinkUp() {
    lcp.Start();
    login.Restart();
    // Whether or not the peer asks for a login, its first IPCP request may come before ours.
    ipcp.Start();
}

void PppService::Dispatch(std::span<const uint8_t> payload) {
    ByteReader in(payload);
    const uint16_t protocol = in.U16BigEndian();
    // IPv4, whose number may be compressed to one byte, is for the platform's stack.
    if (in.Overran() || protocol == PPP_IPV4 || payload[0] == PPP_IPV4) return;
    const std::span<const uint8_t> rest = in.Rest();
    if (protocol != PPP_LCP && protocol != PPP_IPCP && protocol != PPP_PAP && protocol != PPP_CHAP) {
        return sender_.Send(PPP_LCP, PPP_PROTOCOL_REJECT, rest.size() > 1 ? rest[1] : 0, payload);
    }

    const std::optional<PppPacket> packet = ParsePppPacket(rest);
    if (!packet) return;
    switch (protocol) {
    case PPP_LCP:
        // A protocol that the peer rejects is sent no more, and without IPCP the link is of no use to us.
        if (lcp.IsOpened() && RejectsProtocol(*packet, PPP_IPCP)) ipcp.SetState(PppState::Stopped);
        return lcp.PPP_LCP_Interpret(*packet);
    case PPP_IPCP: return ipcp.Interpret(*packet);
    case PPP_PAP: return login.PPP_PAP_Interpret(*packet);
    case PPP_CHAP:
        DebugWrite("PPP_CHAP_Interpret\n");
        if (lcp.IsOpened()) login.PPP_CHAP_Interpret(*packet);
    }
}

bool PppService::Output(PPP_PROTOCOL protocol) {
    DebugWrite("Check PPP Output\n");
    if (protocol != PPP_LCP && !lcp.IsOpened()) return false;
    if (protocol == PPP_LCP) lcp.SendConfigureRequest();
    if (protocol == PPP_PAP) login.SendAuthenticateRequest();
    if (protocol == PPP_IPCP) ipcp.SendConfigureRequest();
    return true;
}

void PppService::Restart(PPP_PROTOCOL protocol) {
    if (protocol == PPP_LCP) lcp.OnRestartTimer();
    if (protocol == PPP_PAP) login.SendAuthenticateRequest();
    if (protocol == PPP_IPCP) ipcp.OnRestartTimer();
}

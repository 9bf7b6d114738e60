// Logging in with PAP (RFC 1334) or with CHAP and MD5 (RFC 1994).
#pragma once

#include "update/net/pppoe/ppp_packet.h"
#include "update/net/pppoe/pppoe.h"

enum class LoginResult : uint16_t { Pending, Accepted, Refused };

class PppLogin {
public:
    PppLogin(PppSender& sender, const PPPOE_CONFIG& credentials) : sender_(sender), credentials_(credentials) {}
    ~PppLogin() { Forget(); }

    void Restart() { result_ = LoginResult::Pending; }
    void SendAuthenticateRequest();
    void PPP_PAP_Interpret(const PppPacket& packet);
    void PPP_CHAP_Interpret(const PppPacket& packet);
    LoginResult Result() const { return result_; }
    std::string_view Name() const;
    void Forget();

private:
    std::string_view Password() const;
    void AnswerChallenge(const PppPacket& challenge);

    PppSender& sender_;
    PPPOE_CONFIG credentials_;
    volatile LoginResult result_ = LoginResult::Pending;
};

#include "update/net/pppoe/login.h"

#include <algorithm>

#include "platform/runtime/pool.h"
#include "platform/runtime/print.h"
#include "platform/runtime/text.h"
#include "update/net/pppoe/md5.h"

namespace {

enum PapCode : uint8_t { kAuthenticateRequest = 1, kAuthenticateAck, kAuthenticateNak };
enum ChapCode : uint8_t { kChallenge = 1, kResponse, kSuccess, kFailure };

}  // namespace

std::string_view PppLogin::Name() const { return BoundedText(credentials_.Login_Name, kLongestPppCredential); }

std::string_view PppLogin::Password() const { return BoundedText(credentials_.Login_Password, kLongestPppCredential); }

void PppLogin::Forget() { WipeMemory(&credentials_, sizeof credentials_); }

void PppLogin::SendAuthenticateRequest() {
    DebugWrite("PAP Send Authentication\n");
    uint8_t data[2 * (1 + kLongestPppCredential)];
    uint8_t* end = data;
    for (const std::string_view text : {Name(), Password()}) {
        *end++ = static_cast<uint8_t>(text.size());
        end = std::ranges::copy(text, end).out;
    }
    sender_.Request(PPP_PAP, kAuthenticateRequest, {data, end});
    WipeMemory(data, sizeof data);
}

void PppLogin::PPP_PAP_Interpret(const PppPacket& packet) {
    DebugWrite("PPP_PAP_Interpret\n");
    if (packet.code == kAuthenticateNak) result_ = LoginResult::Refused;
    if (packet.code != kAuthenticateAck) return;
    DebugWrite("Authentication Success\nIPCP CurrentState set to REQ_SENT\n");
    result_ = LoginResult::Accepted;
}

void PppLogin::AnswerChallenge(const PppPacket& challenge) {
    ByteReader in(challenge.data);
    const std::span<const uint8_t> value = in.Bytes(in.U8());
    if (in.Overran()) return;
    DebugPrint("Tamro CHAPService->PasswordLength = %d\n", Password().size());
    DebugPrint("Tamro NamePacket->ValueLength = %d, Index = %d\n", value.size(), 1 + Password().size() + value.size());
    const Md5Digest digest = Md5({BytesOf(challenge.identifier), BytesOfRange(Password()), value});
    ByteWriter response;
    response.U8(sizeof digest).Bytes(digest).Bytes(BytesOfRange(Name()));
    if (response.Failed()) return DebugWrite("CHAP: no memory for a response, not sent\n");
    sender_.Send(PPP_CHAP, kResponse, challenge.identifier, response.Written());
}

void PppLogin::PPP_CHAP_Interpret(const PppPacket& packet) {
    switch (packet.code) {
    case kChallenge: AnswerChallenge(packet); break;
    case kSuccess: result_ = LoginResult::Accepted; break;
    case kFailure: result_ = LoginResult::Refused; break;
    }
}

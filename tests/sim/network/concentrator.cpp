/*
 * Plays both stages of a PPPoE connection as a state machine that acts when a client's frame comes
 * in. Answer takes the frame, handles discovery itself and passes session payloads to the PPP
 * code, which goes from LCP through the login to IPCP. Replies gather in answers_ on the way and
 * leave together when Answer returns. loggedIn_ opens IPCP and addressGiven_ opens IP traffic,
 * which Carries checks; a new discovery frame closes both.
 */
#include "tests/sim/network/concentrator.h"

#include <algorithm>
#include <utility>

#include "platform/runtime/byte_writer.h"
#include "update/net/pppoe/md5.h"

namespace sim {
namespace {

constexpr uint16_t kAcNameTag = 0x0102, kCookieTag = 0x0104, kIpv4 = 0x0021;
// LCP, IPCP and PAP share these numbers. CHAP has its own, in the next line, where 3 means success
// and not a refusal.
constexpr uint8_t kRequest = 1, kAck = 2, kNak = 3, kReject = 4;
constexpr uint8_t kChallenge = 1, kChapSuccess = 3, kChapFailure = 4;
// The size of an option counts its type and size bytes too: 2 + 4 bytes of address.
constexpr uint8_t kAddressOption = 3, kAddressOptionSize = 6;
constexpr uint8_t kChallengeId = 0x77;
constexpr uint8_t kChallengeValue[] = {9, 8, 7, 6, 5, 4, 3, 2};

// Type and length are two bytes each, and the length covers the value alone: the default cookie
// becomes 01 04 00 03 C0 0C 1E.
Bytes Tag(uint16_t type, ByteSpan value) {
    return ByteWriter().U16BigEndian(type).U16BigEndian(value.size()).Bytes(value).Take();
}

// The length is a single byte, so a value may have at most 255 bytes. An empty value gives one
// zero byte.
Bytes Counted(ByteSpan value) { return ByteWriter().U8(value.size()).Bytes(value).Take(); }

Bytes Joined(Bytes first, ByteSpan second) {
    Append(first, second);
    return first;
}

}  // namespace

size_t Concentrator::Count(uint8_t code) const { return std::ranges::count(received, code, &Frame::code); }

// The template must match the session field by field. Its session ID is in network byte order, so
// 0x1234 is compared as 0x3412 on a little-endian machine, while etherType and pppProtocol are
// compared as they are.
bool Concentrator::Carries(const QuorPppoeData& header, const Ip& station) const {
    return addressGiven_ && station == clientAddress && header.active && header.ClientAddress == client_ &&
           header.ServerAddress == mac && header.etherType == kSession && header.versionAndType == 0x11 &&
           header.code == 0 && header.sessionId == __builtin_bswap16(sessionId) && header.pppProtocol == kIpv4;
}

std::vector<Concentrator::Frame> Concentrator::Answer(const Frame& frame) {
    received.push_back(frame);
    answers_.clear();
    client_ = frame.source;
    // Session frames have the code 0, so any discovery frame ends the login and takes the address
    // back.
    if (frame.code != 0) loggedIn_ = addressGiven_ = false;
    // Stands before the check of the destination because a client that looks for a concentrator
    // doesn't know its address yet.
    if (frame.code == kPadi) Offer(frame, kPado);
    if (frame.destination == mac) {
        const Bytes cookieTag = Tag(kCookieTag, cookie);
        // Looks for the whole encoded tag, header included, anywhere in the payload. A PADR
        // without it gets no answer.
        const bool hasCookie = std::search(frame.payload.begin(), frame.payload.end(), cookieTag.begin(),
                                           cookieTag.end()) != frame.payload.end();
        if (frame.code == kPadr && hasCookie) Offer(frame, kPads);
        if (frame.code == 0 && frame.sessionId == sessionId) OnPpp(frame.payload);
    }
    if (tamper) tamper(answers_);
    return std::exchange(answers_, {});
}

// The client's tags come back, which is how Service-Name and Host-Uniq are answered.
void Concentrator::Offer(const Frame& request, uint8_t code) {
    // The cookie is added to the PADO alone; the PADS has it already among the tags that the
    // client sent back. The session ID stays 0 until the PADS.
    Bytes tags = Joined(request.payload, Tag(kAcNameTag, ToBytes("Simulated AC")));
    if (code == kPado) Append(tags, Tag(kCookieTag, cookie));
    answers_.push_back({client_, mac, code, code == kPads ? sessionId : uint16_t{0}, tags});
}

void Concentrator::SendPpp(uint16_t protocol, uint8_t code, uint8_t id, ByteSpan data) {
    ByteWriter out;
    // The PPP length covers code, ID and the length field itself, which are 4 bytes, but not the
    // protocol: one byte of data gives 5.
    out.U16BigEndian(protocol).U8(code).U8(id).U16BigEndian(sizeof(uint32_t) + data.size()).Bytes(data);
    answers_.push_back({client_, mac, 0, sessionId, out.Take()});
}

void Concentrator::OnPpp(ByteSpan payload) {
    ByteReader in(payload);
    const uint16_t protocol = in.U16BigEndian();
    const uint8_t code = in.U8(), id = in.U8();
    // The match is exact, so padding behind the packet counts as an error too.
    if (in.U16BigEndian() != payload.size() - sizeof protocol) return Violation("a PPP packet with a wrong length");
    const ByteSpan data = in.Rest();

    if (protocol == kLcp) OnLcp(code, id, data);
    // A request for an address before the login has succeeded is dropped without an answer.
    if (protocol == kIpcp && code == kRequest && loggedIn_) OnIpcpRequest(id, data);
    if (protocol == kPap) {
        // A PAP request holds the account and then the password, each behind its length byte.
        const Bytes expected = Joined(Counted(ToBytes(account)), Counted(ToBytes(password)));
        FinishLogin(kPap, id, login == Login::Pap && std::ranges::equal(data, expected));
    }
    if (protocol == kChap) {
        // The CHAP response is the MD5 of the ID, the password and the challenge, in this order.
        // The client sends it behind its length byte, followed by the account name.
        const Md5Digest digest = Md5({BytesOf(kChallengeId), BytesOfRange(password), kChallengeValue});
        FinishLogin(kChap, id,
                    id == kChallengeId && std::ranges::equal(data, Joined(Counted(digest), ToBytes(account))));
    }
}

void Concentrator::OnLcp(uint8_t code, uint8_t id, ByteSpan data) {
    if (code == kRequest) {
        Bytes options{1, 4, 0x05, 0xD4, 5, 6, 0x0A, 0x0B, 0x0C, 0x0D};  // The MRU and a magic number.
        if (login == Login::Pap) Append(options, Bytes{3, 4, 0xC0, 0x23});
        if (login == Login::Chap) Append(options, Bytes{3, 5, 0xC2, 0x23, 5});
        // The client's options are accepted unchanged, and the server's own request follows in the
        // same batch of answers.
        SendPpp(kLcp, kAck, id, data);
        SendPpp(kLcp, kRequest, 1, options);
    } else if (code == kAck && login == Login::Chap) {
        SendPpp(kChap, kChallenge, kChallengeId, Joined(Counted(kChallengeValue), ToBytes("provider")));
    } else if (code == kAck && login == Login::None) {
        StartIpcp();
    }
}

void Concentrator::FinishLogin(uint16_t protocol, uint8_t id, bool accepted) {
    const uint8_t code = protocol == kPap ? (accepted ? kAck : kNak) : (accepted ? kChapSuccess : kChapFailure);
    // The data is an empty message, which is one zero length byte. After a refusal IPCP does not
    // start.
    SendPpp(protocol, code, id, Counted({}));
    if (accepted) StartIpcp();
}

void Concentrator::StartIpcp() {
    // Set along with the server's own request, so that the client's requests are answered from now
    // on.
    loggedIn_ = true;
    SendPpp(kIpcp, kRequest, 2, Joined({kAddressOption, kAddressOptionSize}, BytesOf(ownAddress)));
}

void Concentrator::OnIpcpRequest(uint8_t id, ByteSpan data) {
    ByteWriter rejected, suggested;
    for (ByteReader in(data); !in.AtEnd();) {
        const uint8_t type = in.U8(), size = in.U8();
        // Options other than the address are taken as requests for the name server, and each value
        // is read as 4 bytes.
        const Ip asked = in.Read<Ip>(), wanted = type == kAddressOption ? clientAddress : nameServer;
        if (std::ranges::count(rejectedIpcpOptions, type)) rejected.U8(type).U8(size).Write(asked);
        if (asked != wanted) suggested.U8(type).U8(size).Write(wanted);
    }
    if (rejected.Size() > 0) return SendPpp(kIpcp, kReject, id, rejected.Written());
    if (suggested.Size() > 0) return SendPpp(kIpcp, kNak, id, suggested.Written());
    addressGiven_ = true;
    SendPpp(kIpcp, kAck, id, data);
}

}  // namespace sim

// The packet format that PPP's control protocols share (RFC 1661), and the way packets go out.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/runtime/byte_writer.h"

inline constexpr uint16_t kPppMru = 1492;

enum PPP_PROTOCOL : uint16_t {
    PPP_IPV4 = 0x0021,
    PPP_IPCP = 0x8021,
    PPP_LCP = 0xC021,
    PPP_PAP = 0xC023,
    PPP_CHAP = 0xC223
};

// Those of LCP; IPCP has the first seven.
enum PPP_CODE : uint8_t {
    PPP_CONFIGURE_REQUEST = 1,
    PPP_CONFIGURE_ACK,
    PPP_CONFIGURE_NAK,
    PPP_CONFIGURE_REJECT,
    PPP_TERMINATE_REQUEST,
    PPP_TERMINATE_ACK,
    PPP_CODE_REJECT,
    PPP_PROTOCOL_REJECT,
    PPP_ECHO_REQUEST,
    PPP_ECHO_REPLY,
    PPP_DISCARD_REQUEST,
};

struct PppOption {
    uint8_t type;
    std::span<const uint8_t> value;
};

struct PppPacket {
    uint8_t code;
    uint8_t identifier;
    std::span<const uint8_t> data;
    std::span<const uint8_t> whole;
};

// Both give nothing when a length does not fit. The packet starts behind its protocol number.
std::optional<PppPacket> ParsePppPacket(std::span<const uint8_t> bytes);
std::optional<std::vector<PppOption>> ParsePppOptions(std::span<const uint8_t> data);
void AddPppOption(ByteWriter& options, uint8_t type, std::span<const uint8_t> value);

// Whether a session frame's payload belongs to an authentication protocol, or quotes a packet that may.
bool MayCarrySecret(std::span<const uint8_t> payload);

// What PPP runs over.
class PppCarrier {
public:
    // The payload is a protocol number and a packet.
    virtual void SendPpp(std::span<const uint8_t> payload) = 0;

protected:
    ~PppCarrier() = default;
};

class PppSender {
public:
    explicit PppSender(PppCarrier& carrier) : carrier_(carrier) {}

    // Data beyond what a frame holds is cut off, as is right for the packets that quote another.
    void Send(PPP_PROTOCOL protocol, uint8_t code, uint8_t identifier, std::span<const uint8_t> data);
    // With a new identifier.
    void Request(PPP_PROTOCOL protocol, uint8_t code, std::span<const uint8_t> data) {
        Send(protocol, code, ++identifier_, data);
    }

private:
    PppCarrier& carrier_;
    uint8_t identifier_ = 0;
};

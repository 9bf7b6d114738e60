#include "update/net/pppoe/ppp_packet.h"

#include <algorithm>

#include "platform/runtime/fallible.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/print.h"

namespace {

constexpr size_t kPacketHeaderSize = 4, kOptionHeaderSize = 2;

}  // namespace

std::optional<PppPacket> ParsePppPacket(std::span<const uint8_t> bytes) {
    ByteReader in(bytes);
    PppPacket packet{in.U8(), in.U8()};
    const size_t length = in.U16BigEndian();
    if (length < kPacketHeaderSize || length > bytes.size()) return std::nullopt;
    packet.whole = bytes.first(length);
    packet.data = packet.whole.subspan(kPacketHeaderSize);
    return packet;
}

std::optional<std::vector<PppOption>> ParsePppOptions(std::span<const uint8_t> data) {
    std::vector<PppOption> options;
    for (ByteReader in(data); !in.AtEnd();) {
        const uint8_t type = in.U8(), length = in.U8();
        if (length < kOptionHeaderSize) return std::nullopt;
        const PppOption option{type, in.Bytes(length - kOptionHeaderSize)};
        if (in.Overran()) return std::nullopt;
        // A packet may hold hundreds of options.
        if (!TryAppend(options, option)) {
            DebugWrite("PPP: no memory for the options of a packet\n");
            return std::nullopt;
        }
    }
    return options;
}

void AddPppOption(ByteWriter& options, uint8_t type, std::span<const uint8_t> value) {
    options.U8(type).U8(static_cast<uint8_t>(kOptionHeaderSize + value.size())).Bytes(value);
}

bool MayCarrySecret(std::span<const uint8_t> payload) {
    ByteReader in(payload);
    const uint16_t protocol = in.U16BigEndian();
    const uint8_t code = in.U8();
    const bool quotes = protocol == PPP_LCP && (code == PPP_PROTOCOL_REJECT || code == PPP_CODE_REJECT);
    return protocol == PPP_PAP || protocol == PPP_CHAP || quotes;
}

void PppSender::Send(PPP_PROTOCOL protocol, uint8_t code, uint8_t identifier, std::span<const uint8_t> data) {
    data = data.first(std::min(data.size(), kPppMru - kPacketHeaderSize));
    ByteWriter out;
    out.U16BigEndian(protocol).U8(code).U8(identifier);
    out.U16BigEndian(static_cast<uint16_t>(kPacketHeaderSize + data.size())).Bytes(data);
    if (out.Failed()) return DebugPrint("PPP: no memory for a packet of protocol %x, not sent\n", protocol);
    carrier_.SendPpp(out.Written());
    WipeMemory(out.Written().data(), out.Size());
}

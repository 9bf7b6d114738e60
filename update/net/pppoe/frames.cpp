#include "update/net/pppoe/frames.h"

#include <algorithm>
#include <array>

#include "platform/runtime/fallible.h"
#include "platform/runtime/text.h"
#include "update/net/addresses.h"
#include "update/net/pppoe/ppp_packet.h"

namespace {

constexpr size_t kLoggedBytes = 30;

}  // namespace

std::optional<PppoeFrame> ParsePppoeFrame(std::span<const uint8_t> bytes) {
    ByteReader in(bytes);
    PppoeFrame frame{in.Read<MacAddress>(), in.Read<MacAddress>(), in.U16BigEndian()};
    const uint8_t versionAndType = in.U8();
    frame.code = in.U8();
    frame.sessionId = in.U16BigEndian();
    const uint16_t length = in.U16BigEndian();
    if (in.Overran()) {
        DebugWrite("Receive Discovery Packet Size Error\n");
        return std::nullopt;
    }
    frame.payload = in.Bytes(length);
    if (versionAndType != kPppoeVersionAndType) {
        DebugPrint("Wrong Type: 0x%x\n", versionAndType);
    } else if (in.Overran()) {
        DebugPrint("Wrong Length: %d\n", length);
    } else {
        return frame;
    }
    DebugWrite("Packet is Invalid\n");
    return std::nullopt;
}

ByteWriter BuildPppoeFrame(const PppoeFrame& frame) {
    ByteWriter out;
    out.Write(frame.destination).Write(frame.source).U16BigEndian(frame.etherType);
    out.U8(kPppoeVersionAndType).U8(frame.code).U16BigEndian(frame.sessionId);
    out.U16BigEndian(static_cast<uint16_t>(frame.payload.size())).Bytes(frame.payload);
    return out;
}

void LogPppoeFrame(const char* function, const PppoeFrame& frame) {
    DebugPrint("%a: Protocol Type=%x, VersionType=%x, code=%02x, Session ID=%04x, Length=%04x\n", function,
               frame.etherType, kPppoeVersionAndType, frame.code, frame.sessionId, frame.payload.size());
    if (frame.etherType == kEtherTypeSession && MayCarrySecret(frame.payload)) return;
    // Every frame passes here, so its line is made on the stack without the printer: logging takes no memory.
    constexpr std::string_view kDataLabel = "data(first 30 bytes)= ";
    constexpr char kDigits[] = "0123456789abcdef";
    constexpr size_t kByteLength = 3;  // two digits and a blank
    std::array<char, kDataLabel.size() + kLoggedBytes * kByteLength + sizeof("\n")> line{};
    char* out = std::ranges::copy(kDataLabel, line.data()).out;
    for (const uint8_t byte : frame.payload.first(std::min(frame.payload.size(), kLoggedBytes))) {
        *out++ = kDigits[byte >> 4];
        *out++ = kDigits[byte & 0x0F];
        *out++ = ' ';
    }
    *out = '\n';
    DebugWrite(line.data());
}

std::optional<PppoeTags> ParsePppoeTags(std::span<const uint8_t> payload) {
    PppoeTags tags;
    for (ByteReader in(payload); !in.AtEnd();) {
        const uint16_t type = in.U16BigEndian();
        const std::span<const uint8_t> value = in.Bytes(in.U16BigEndian());
        if (in.Overran()) return std::nullopt;
        switch (type) {
        case TAG_END_OF_LIST: return value.empty() ? std::optional(tags) : std::nullopt;
        case TAG_SERVICE_NAME:
            // A frame may hold hundreds of them.
            if (!TryAppend(tags.serviceNames, value)) {
                DebugWrite("No memory for the service names\n");
                return std::nullopt;
            }
            break;
        case TAG_AC_NAME: tags.acName = value; break;
        case TAG_HOST_UNIQ: tags.hostUniq = value; break;
        case TAG_AC_COOKIE: tags.acCookie = value; break;
        case TAG_SERVICE_NAME_ERROR: tags.error = "Service-Name-Error"; break;
        case TAG_AC_SYSTEM_ERROR: tags.error = "AC-System-Error"; break;
        case TAG_GENERIC_ERROR: tags.error = "Generic-Error"; break;
        }
    }
    return tags;
}

void AddPppoeTag(ByteWriter& payload, PPPOE_TAG type, std::span<const uint8_t> value) {
    payload.U16BigEndian(type).U16BigEndian(static_cast<uint16_t>(value.size())).Bytes(value);
}

std::string_view TagText(std::span<const uint8_t> value) {
    return BoundedText(reinterpret_cast<const char*>(value.data()), value.size());
}

#include "update/net/addresses.h"

#include <algorithm>

#include "platform/runtime/byte_reader.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/services.h"
#include "platform/runtime/text.h"

std::optional<EFI_IPv4_ADDRESS> ParseIpv4(std::u16string_view wide) {
    constexpr std::string_view kBlanks = " \t\n\r";
    const std::string narrow = Narrow(wide);
    std::string_view text = narrow;
    text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));

    EFI_IPv4_ADDRESS address{};
    for (uint8_t& byte : address.Addr) {
        if (&byte != address.Addr) {
            if (!text.starts_with('.')) return std::nullopt;
            text.remove_prefix(1);
        }
        if (text.empty() || !IsDigit(text[0])) return std::nullopt;
        const uint64_t value = TakeDecimal(text);
        if (value > UINT8_MAX) return std::nullopt;
        byte = static_cast<uint8_t>(value);
    }
    if (!text.empty() && kBlanks.find(text[0]) == kBlanks.npos) return std::nullopt;
    return address;
}

uint64_t TakeDecimal(std::string_view& text) {
    uint64_t value = 0;
    for (; !text.empty() && IsDigit(text[0]); text.remove_prefix(1)) {
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, text[0] - '0', &value)) {
            value = UINT64_MAX;
        }
    }
    return value;
}

uint32_t ClockValue() {
    EFI_TIME now{};
    gRT->GetTime(&now, nullptr);
    const uint32_t digits = ~uint32_t{now.Hour} << 24 | now.Day << 16 | now.Minute << 8 | now.Second;
    return digits ^ (now.Year << 7) ^ now.Nanosecond;
}

void LogAddress(std::string_view format, const EFI_IPv4_ADDRESS& address) {
    DebugPrint(format, address.Addr[0], address.Addr[1], address.Addr[2], address.Addr[3]);
}

std::string FormatBytes(std::string_view format, std::span<const uint8_t> bytes) {
    // Frames are logged in hexadecimal as they pass, where the general printer would cost more than the frame: a
    // byte in "%x" or "%02x" followed by plain text is written directly.
    const bool padded = format.starts_with("%02x"), plain = format.starts_with("%x");
    const std::string_view tail = format.substr(padded ? 4 : plain ? 2 : 0);
    std::string text;
    if ((!padded && !plain) || tail.find('%') != std::string_view::npos) {
        for (const uint8_t byte : bytes) text += FormatAscii(format, byte);
        return text;
    }
    constexpr char kDigits[] = "0123456789abcdef";
    // A packet's length comes from outside: without memory for its line the line is left out.
    if (!TryReserve(text, bytes.size() * (2 + tail.size()))) return {};
    for (const uint8_t byte : bytes) {
        if (padded || byte >= 0x10) text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
        text += tail;
    }
    return text;
}

void LogBytes(std::string_view format, std::span<const uint8_t> bytes) {
    constexpr size_t kBytesAPiece = 64;
    while (!bytes.empty()) {
        const std::span<const uint8_t> piece = bytes.first(std::min(bytes.size(), kBytesAPiece));
        DebugWrite(FormatBytes(format, piece).c_str());
        bytes = bytes.subspan(piece.size());
    }
}

void LogRoute(size_t index, const EFI_IP4_ROUTE_TABLE& route) {
    ByteReader fields(BytesOf(route));
    for (const char* format : {"SubnetAddress[%x]=%x\n", "SubnetMask[%x]=%x\n", "GatewayAddress[%x]=%x\n"}) {
        DebugPrint(format, index, fields.U32());
    }
}

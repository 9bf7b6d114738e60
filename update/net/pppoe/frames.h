// PPPoE frames and their tags.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/runtime/byte_writer.h"
#include "platform/uefi/private/pppoe_data.h"

inline constexpr MacAddress kBroadcastAddress = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
inline constexpr uint16_t kEtherTypeDiscovery = 0x8863, kEtherTypeSession = 0x8864;
// As a receive filter: frames of any type.
inline constexpr uint16_t kEveryEtherType = 0;
inline constexpr uint8_t kPppoeVersionAndType = 0x11;

enum PPPOE_CODE : uint8_t {
    PPPOE_SESSION_DATA = 0x00,
    PPPOE_PADO = 0x07,
    PPPOE_PADI = 0x09,
    PPPOE_PADR = 0x19,
    PPPOE_PADS = 0x65,
    PPPOE_PADT = 0xA7,
};

enum PPPOE_TAG : uint16_t {
    TAG_END_OF_LIST = 0x0000,
    TAG_SERVICE_NAME = 0x0101,
    TAG_AC_NAME = 0x0102,
    TAG_HOST_UNIQ = 0x0103,
    TAG_AC_COOKIE = 0x0104,
    TAG_SERVICE_NAME_ERROR = 0x0201,
    TAG_AC_SYSTEM_ERROR = 0x0202,
    TAG_GENERIC_ERROR = 0x0203,
};

struct PppoeFrame {
    MacAddress destination, source;
    uint16_t etherType;
    uint8_t code;
    uint16_t sessionId;
    std::span<const uint8_t> payload;
};

// From the Ethernet header on. The log says why a frame gives nothing.
std::optional<PppoeFrame> ParsePppoeFrame(std::span<const uint8_t> bytes);
// A failed writer when memory is short for the frame.
ByteWriter BuildPppoeFrame(const PppoeFrame& frame);
// Leaves out the payload of frames that may carry a password.
void LogPppoeFrame(const char* function, const PppoeFrame& frame);

// Of each kind the last one counts.
struct PppoeTags {
    std::vector<std::span<const uint8_t>> serviceNames;
    std::optional<std::span<const uint8_t>> acName, acCookie, hostUniq;
    const char* error = nullptr;  // The name of an error tag.
};

// Nothing when a tag does not fit, or memory for the tags is short.
std::optional<PppoeTags> ParsePppoeTags(std::span<const uint8_t> payload);
void AddPppoeTag(ByteWriter& payload, PPPOE_TAG type, std::span<const uint8_t> value);

// A tag's value for the log.
std::string_view TagText(std::span<const uint8_t> value);

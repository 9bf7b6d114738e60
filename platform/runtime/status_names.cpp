#include "platform/runtime/print.h"

namespace {

constexpr const char* kWarnings[] = {"EFI_SUCCESS", "EFI_WARN_UNKNOWN_GLYPH", "EFI_WARN_DELETE_FAILURE",
                                     "EFI_WARN_WRITE_FAILURE", "EFI_WARN_BUFFER_TOO_SMALL"};
constexpr const char* kErrors[] = {"EFI_LOAD_ERROR",           "EFI_INVALID_PARAMETER",  "EFI_UNSUPPORTED",
                                   "EFI_BAD_BUFFER_SIZE",      "EFI_BUFFER_TOO_SMALL",   "EFI_NOT_READY",
                                   "EFI_DEVICE_ERROR",         "EFI_WRITE_PROTECTED",    "EFI_OUT_OF_RESOURCES",
                                   "EFI_VOLUME_CORRUPTED",     "EFI_VOLUME_FULL",        "EFI_NO_MEDIA",
                                   "EFI_MEDIA_CHANGED",        "EFI_NOT_FOUND",          "EFI_ACCESS_DENIED",
                                   "EFI_NO_RESPONSE",          "EFI_NO_MAPPING",         "EFI_TIMEOUT",
                                   "EFI_NOT_STARTED",          "EFI_ALREADY_STARTED",    "EFI_ABORTED",
                                   "EFI_ICMP_ERROR",           "EFI_TFTP_ERROR",         "EFI_PROTOCOL_ERROR",
                                   "EFI_INCOMPATIBLE_VERSION", "EFI_SECURITY_VIOLATION", "EFI_CRC_ERROR",
                                   "EFI_END_OF_MEDIA",         "EFI_UNDEFINED_29",       "EFI_UNDEFINED_30"};
constexpr const char* kPiErrors[] = {"EFI_INTERRUPT_PENDING", "EFI_REQUEST_UNLOAD_IMAGE", "EFI_NOT_AVAILABLE_YET"};
constexpr const char* kPiWarnings[] = {"EFI_WARN_INTERRUPT_SOURCE_PENDING", "EFI_WARN_INTERRUPT_SOURCE_QUIESCED"};
constexpr const char* kFirmwareErrors[] = {"EFI_DBE_EOF", "EFI_DBE_BOF"};

struct NameRange {
    EFI_STATUS first;
    std::span<const char* const> names;
};

constexpr NameRange kRanges[] = {
    {EFI_SUCCESS, kWarnings},
    {EFI_LOAD_ERROR, kErrors},
    {0xA000000000000000, kPiErrors},
    {0x2000000000000000, kPiWarnings},
    {0xC000000000000001, kFirmwareErrors},
};

}  // namespace

const char* StatusToName(EFI_STATUS status) {
    for (const NameRange& range : kRanges) {
        if (status - range.first < range.names.size()) return range.names[status - range.first];
    }
    return nullptr;
}

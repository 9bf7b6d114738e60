// Status codes of the UEFI standard.
#pragma once

#include <cstdint>

using EFI_STATUS = uint64_t;

inline constexpr EFI_STATUS kStatusErrorBit = 1ULL << 63;

constexpr bool EFI_ERROR(EFI_STATUS status) { return (status & kStatusErrorBit) != 0; }

inline constexpr EFI_STATUS EFI_SUCCESS = 0;

inline constexpr EFI_STATUS EFI_WARN_UNKNOWN_GLYPH = 1;
inline constexpr EFI_STATUS EFI_WARN_DELETE_FAILURE = 2;
inline constexpr EFI_STATUS EFI_WARN_WRITE_FAILURE = 3;
inline constexpr EFI_STATUS EFI_WARN_BUFFER_TOO_SMALL = 4;

inline constexpr EFI_STATUS EFI_LOAD_ERROR = kStatusErrorBit | 1;
inline constexpr EFI_STATUS EFI_INVALID_PARAMETER = kStatusErrorBit | 2;
inline constexpr EFI_STATUS EFI_UNSUPPORTED = kStatusErrorBit | 3;
inline constexpr EFI_STATUS EFI_BAD_BUFFER_SIZE = kStatusErrorBit | 4;
inline constexpr EFI_STATUS EFI_BUFFER_TOO_SMALL = kStatusErrorBit | 5;
inline constexpr EFI_STATUS EFI_NOT_READY = kStatusErrorBit | 6;
inline constexpr EFI_STATUS EFI_DEVICE_ERROR = kStatusErrorBit | 7;
inline constexpr EFI_STATUS EFI_WRITE_PROTECTED = kStatusErrorBit | 8;
inline constexpr EFI_STATUS EFI_OUT_OF_RESOURCES = kStatusErrorBit | 9;
inline constexpr EFI_STATUS EFI_VOLUME_CORRUPTED = kStatusErrorBit | 10;
inline constexpr EFI_STATUS EFI_VOLUME_FULL = kStatusErrorBit | 11;
inline constexpr EFI_STATUS EFI_NO_MEDIA = kStatusErrorBit | 12;
inline constexpr EFI_STATUS EFI_MEDIA_CHANGED = kStatusErrorBit | 13;
inline constexpr EFI_STATUS EFI_NOT_FOUND = kStatusErrorBit | 14;
inline constexpr EFI_STATUS EFI_ACCESS_DENIED = kStatusErrorBit | 15;
inline constexpr EFI_STATUS EFI_NO_RESPONSE = kStatusErrorBit | 16;
inline constexpr EFI_STATUS EFI_NO_MAPPING = kStatusErrorBit | 17;
inline constexpr EFI_STATUS EFI_TIMEOUT = kStatusErrorBit | 18;
inline constexpr EFI_STATUS EFI_NOT_STARTED = kStatusErrorBit | 19;
inline constexpr EFI_STATUS EFI_ALREADY_STARTED = kStatusErrorBit | 20;
inline constexpr EFI_STATUS EFI_ABORTED = kStatusErrorBit | 21;
inline constexpr EFI_STATUS EFI_ICMP_ERROR = kStatusErrorBit | 22;
inline constexpr EFI_STATUS EFI_TFTP_ERROR = kStatusErrorBit | 23;
inline constexpr EFI_STATUS EFI_PROTOCOL_ERROR = kStatusErrorBit | 24;
inline constexpr EFI_STATUS EFI_INCOMPATIBLE_VERSION = kStatusErrorBit | 25;
inline constexpr EFI_STATUS EFI_SECURITY_VIOLATION = kStatusErrorBit | 26;
inline constexpr EFI_STATUS EFI_CRC_ERROR = kStatusErrorBit | 27;
inline constexpr EFI_STATUS EFI_END_OF_MEDIA = kStatusErrorBit | 28;
inline constexpr EFI_STATUS EFI_END_OF_FILE = kStatusErrorBit | 31;
inline constexpr EFI_STATUS EFI_INVALID_LANGUAGE = kStatusErrorBit | 32;
inline constexpr EFI_STATUS EFI_COMPROMISED_DATA = kStatusErrorBit | 33;
inline constexpr EFI_STATUS EFI_CONNECTION_FIN = kStatusErrorBit | 104;
inline constexpr EFI_STATUS EFI_CONNECTION_RESET = kStatusErrorBit | 105;
inline constexpr EFI_STATUS EFI_CONNECTION_REFUSED = kStatusErrorBit | 106;

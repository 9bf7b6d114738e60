// The platform's channel for progress, error and debug reports.
#pragma once

#include "platform/uefi/types.h"

inline constexpr uint32_t EFI_PROGRESS_CODE = 0x01;
inline constexpr uint32_t EFI_ERROR_CODE = 0x02;
inline constexpr uint32_t EFI_DEBUG_CODE = 0x03;
inline constexpr uint32_t EFI_STATUS_CODE_TYPE_MASK = 0xFF;
inline constexpr uint32_t EFI_ERROR_MINOR = 0x40000000;
inline constexpr uint32_t EFI_ERROR_MAJOR = 0x80000000;

struct EFI_STATUS_CODE_DATA {
    uint16_t HeaderSize;
    uint16_t Size;  // Of what follows this header.
    EFI_GUID Type;
};

// A report that carries a text.
struct EFI_STATUS_CODE_STRING_DATA {
    static constexpr EFI_GUID kGuid = "92D11080-496F-4D95-BE7E-037488382B0A"_guid;
    static constexpr uint32_t kAscii = 0;

    EFI_STATUS_CODE_DATA DataHeader;
    uint32_t StringType;
    const char* Ascii;
    uint64_t RestOfUnion;
};

struct EFI_STATUS_CODE_PROTOCOL {
    static constexpr EFI_GUID kGuid = "D2B2B828-0826-48A7-B3DF-983C006024F0"_guid;

    EFI_STATUS(*ReportStatusCode)
    (uint32_t type, uint32_t value, uint32_t instance, const EFI_GUID* caller, const EFI_STATUS_CODE_DATA* data);
};

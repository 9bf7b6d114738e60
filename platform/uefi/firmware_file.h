// The stored layout of firmware volumes, their files and the files' sections.
#pragma once

#include "platform/uefi/types.h"

inline constexpr uint32_t EFI_FVH_SIGNATURE = 0x4856465F;  // "_FVH"
inline constexpr uint32_t EFI_FVB2_ERASE_POLARITY = 0x800;
inline constexpr EFI_GUID EFI_FIRMWARE_FILE_SYSTEM2_GUID = "8C8CE578-8A3D-4F1C-9935-896185C32DD3"_guid;
inline constexpr EFI_GUID EFI_FIRMWARE_FILE_SYSTEM3_GUID = "5473C07A-3DCB-4DCA-BD6F-1E9689E7349A"_guid;

// A block map of (count, length) pairs follows, up to HeaderLength.
struct EFI_FIRMWARE_VOLUME_HEADER {
    uint8_t ZeroVector[16];
    EFI_GUID FileSystemGuid;
    uint64_t FvLength;
    uint32_t Signature;
    uint32_t Attributes;
    uint16_t HeaderLength;
    uint16_t Checksum;
    uint16_t ExtHeaderOffset;
    uint8_t Reserved;
    uint8_t Revision;
};
static_assert(sizeof(EFI_FIRMWARE_VOLUME_HEADER) == 56);

struct EFI_FIRMWARE_VOLUME_EXT_HEADER {
    EFI_GUID FvName;
    uint32_t ExtHeaderSize;
};

using EFI_FV_FILETYPE = uint8_t;
inline constexpr EFI_FV_FILETYPE EFI_FV_FILETYPE_ALL = 0x00;
inline constexpr EFI_FV_FILETYPE EFI_FV_FILETYPE_RAW = 0x01;
inline constexpr EFI_FV_FILETYPE EFI_FV_FILETYPE_FREEFORM = 0x02;
inline constexpr EFI_FV_FILETYPE EFI_FV_FILETYPE_DRIVER = 0x07;
inline constexpr EFI_FV_FILETYPE EFI_FV_FILETYPE_APPLICATION = 0x09;
inline constexpr EFI_FV_FILETYPE EFI_FV_FILETYPE_FIRMWARE_VOLUME_IMAGE = 0x0B;
inline constexpr EFI_FV_FILETYPE EFI_FV_FILETYPE_FFS_PAD = 0xF0;

// Files start at multiples of 8 in their volume.
struct EFI_FFS_FILE_HEADER {
    EFI_GUID Name;
    uint16_t IntegrityCheck;
    EFI_FV_FILETYPE Type;
    uint8_t Attributes;
    uint8_t Size[3];
    uint8_t State;
};
static_assert(sizeof(EFI_FFS_FILE_HEADER) == 24);

using EFI_SECTION_TYPE = uint8_t;
inline constexpr EFI_SECTION_TYPE EFI_SECTION_COMPRESSION = 0x01;
inline constexpr EFI_SECTION_TYPE EFI_SECTION_GUID_DEFINED = 0x02;
inline constexpr EFI_SECTION_TYPE EFI_SECTION_PE32 = 0x10;
inline constexpr EFI_SECTION_TYPE EFI_SECTION_DXE_DEPEX = 0x13;
inline constexpr EFI_SECTION_TYPE EFI_SECTION_USER_INTERFACE = 0x15;
inline constexpr EFI_SECTION_TYPE EFI_SECTION_FIRMWARE_VOLUME_IMAGE = 0x17;
inline constexpr EFI_SECTION_TYPE EFI_SECTION_FREEFORM_SUBTYPE_GUID = 0x18;
inline constexpr EFI_SECTION_TYPE EFI_SECTION_RAW = 0x19;

// Sections start at multiples of 4 in their file.
struct EFI_COMMON_SECTION_HEADER {
    uint8_t Size[3];
    EFI_SECTION_TYPE Type;
};

// The 24-bit size of a file or section, header included.
constexpr uint32_t Size24(const uint8_t (&size)[3]) { return size[0] | size[1] << 8 | size[2] << 16; }

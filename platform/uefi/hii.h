// Packages of the HII database and the small types that the HII protocols exchange.
#pragma once

#include "platform/uefi/types.h"

using EFI_HII_HANDLE = void*;
using EFI_STRING_ID = uint16_t;
using EFI_QUESTION_ID = uint16_t;
using EFI_FORM_ID = uint16_t;
using EFI_VARSTORE_ID = uint16_t;

inline constexpr EFI_GUID EFI_HII_PLATFORM_SETUP_FORMSET_GUID = "93039971-8545-4B04-B45E-32EB8326040E"_guid;
inline constexpr EFI_GUID EFI_HII_DRIVER_HEALTH_FORMSET_GUID = "F22FC20C-8CF4-45EB-8E06-AD4E50B95DD3"_guid;

inline constexpr uint8_t EFI_HII_PACKAGE_TYPE_ALL = 0x00;
inline constexpr uint8_t EFI_HII_PACKAGE_TYPE_GUID = 0x01;
inline constexpr uint8_t EFI_HII_PACKAGE_FORMS = 0x02;
inline constexpr uint8_t EFI_HII_PACKAGE_STRINGS = 0x04;
inline constexpr uint8_t EFI_HII_PACKAGE_FONTS = 0x05;
inline constexpr uint8_t EFI_HII_PACKAGE_IMAGES = 0x06;
inline constexpr uint8_t EFI_HII_PACKAGE_SIMPLE_FONTS = 0x07;
inline constexpr uint8_t EFI_HII_PACKAGE_DEVICE_PATH = 0x08;
inline constexpr uint8_t EFI_HII_PACKAGE_END = 0xDF;

#pragma pack(push, 1)
struct EFI_HII_PACKAGE_LIST_HEADER {
    EFI_GUID PackageListGuid;
    uint32_t PackageLength;  // Of the whole list, this header included.
};

struct EFI_HII_PACKAGE_HEADER {
    uint32_t Length : 24;  // This header included.
    uint32_t Type : 8;
};

struct EFI_HII_TIME {
    uint8_t Hour;
    uint8_t Minute;
    uint8_t Second;
};

struct EFI_HII_DATE {
    uint16_t Year;
    uint8_t Month;
    uint8_t Day;
};

struct EFI_HII_REF {
    EFI_QUESTION_ID QuestionId;
    EFI_FORM_ID FormId;
    EFI_GUID FormSetGuid;
    EFI_STRING_ID DevicePath;
};

union EFI_IFR_TYPE_VALUE {
    EFI_HII_REF ref;  // First, so that {} clears every byte.
    uint8_t u8;
    uint16_t u16;
    uint32_t u32;
    uint64_t u64;
    bool b;
    EFI_HII_TIME time;
    EFI_HII_DATE date;
    EFI_STRING_ID string;
};
#pragma pack(pop)
static_assert(sizeof(EFI_HII_PACKAGE_LIST_HEADER) == 20 && sizeof(EFI_HII_PACKAGE_HEADER) == 4);
static_assert(sizeof(EFI_IFR_TYPE_VALUE) == 22);

// Which member of EFI_IFR_TYPE_VALUE is meant.
inline constexpr uint8_t EFI_IFR_TYPE_NUM_SIZE_8 = 0x00;
inline constexpr uint8_t EFI_IFR_TYPE_NUM_SIZE_16 = 0x01;
inline constexpr uint8_t EFI_IFR_TYPE_NUM_SIZE_32 = 0x02;
inline constexpr uint8_t EFI_IFR_TYPE_NUM_SIZE_64 = 0x03;
inline constexpr uint8_t EFI_IFR_TYPE_BOOLEAN = 0x04;
inline constexpr uint8_t EFI_IFR_TYPE_TIME = 0x05;
inline constexpr uint8_t EFI_IFR_TYPE_DATE = 0x06;
inline constexpr uint8_t EFI_IFR_TYPE_STRING = 0x07;
inline constexpr uint8_t EFI_IFR_TYPE_OTHER = 0x08;
inline constexpr uint8_t EFI_IFR_TYPE_UNDEFINED = 0x09;
inline constexpr uint8_t EFI_IFR_TYPE_ACTION = 0x0A;
inline constexpr uint8_t EFI_IFR_TYPE_BUFFER = 0x0B;
inline constexpr uint8_t EFI_IFR_TYPE_REF = 0x0C;

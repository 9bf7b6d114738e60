// The records that describe pages, controls, variables and form sets. They have one layout in the compiled setup data
// image and at run time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/uefi/ifr.h"
#include "platform/uefi/uefi.h"

// In a control or message record: no package list of another driver, the strings are the driver's own.
inline const EFI_HII_HANDLE kOwnStringsHandle = reinterpret_cast<EFI_HII_HANDLE>(~uintptr_t{0});
// In a page: its form set was removed and may be about to come back.
inline const EFI_HII_HANDLE kRemovedPageHandle = reinterpret_cast<EFI_HII_HANDLE>(uintptr_t{0xFFFF});

inline constexpr uint16_t kMainPageIndex = 0;
inline constexpr uint16_t kNoPage = 0xFFFF;

// A count followed by that many 32-bit offsets.
struct OFFSET_LIST {
    uint32_t count;
};

struct SETUP_DATA_HEADER {
    uint8_t reserved[20];
    EFI_GUID rootFormSetGuid;
    uint32_t reserved2;
    uint32_t screenInfoOffset;
    uint32_t pageListOffset;
    uint32_t controlAreaOffset;
    uint32_t variableListOffset;
    uint32_t packageLengthsOffset;
    uint32_t specialControlListOffset;
    uint32_t formSetListOffset;
};
static_assert(offsetof(SETUP_DATA_HEADER, rootFormSetGuid) == 20);
static_assert(offsetof(SETUP_DATA_HEADER, screenInfoOffset) == 40 && sizeof(SETUP_DATA_HEADER) == 68);

struct SETUP_SCREEN_INFO {
    uint16_t reserved[4];
    uint16_t titleToken;
    uint16_t versionToken;
};
static_assert(offsetof(SETUP_SCREEN_INFO, titleToken) == 8 && sizeof(SETUP_SCREEN_INFO) == 12);

inline constexpr uint32_t PAGE_FLAG_HIDDEN = 0x01;        // Not listed among its parent's entries.
inline constexpr uint32_t PAGE_FLAG_MODAL = 0x10;         // The form holds a MODAL_TAG.
inline constexpr uint32_t PAGE_FLAG_DYNAMIC = 0x20;       // First page of a form set that the image does not know.
inline constexpr uint32_t PAGE_FLAG_STANDARD_MAP = 0x40;  // From a FORM_MAP with the standard form method.

// In the image the offsets of the page's controls follow; at run time PageControls gives them.
struct PAGE_INFO {
    EFI_HII_HANDLE hiiHandle;  // Null: the page is absent.
    uint16_t formSetIndex;
    uint16_t formId;
    uint16_t reserved;
    uint16_t title;
    uint16_t pageIndex;
    uint16_t parentPageIndex;  // 0: none.
    uint32_t flags;
    uint32_t reserved2;
    uint32_t controlCount;
};
static_assert(offsetof(PAGE_INFO, formSetIndex) == 8 && offsetof(PAGE_INFO, title) == 14);
static_assert(offsetof(PAGE_INFO, flags) == 20 && offsetof(PAGE_INFO, controlCount) == 28 && sizeof(PAGE_INFO) == 32);

enum CONTROL_TYPE : uint16_t {
    CONTROL_TYPE_NONE = 0,
    CONTROL_TYPE_SUBMENU = 1,
    CONTROL_TYPE_LABEL = 2,
    CONTROL_TYPE_TEXT = 3,
    CONTROL_TYPE_DATE = 4,
    CONTROL_TYPE_TIME = 5,
    CONTROL_TYPE_POPUP_SELECT = 6,
    CONTROL_TYPE_SUBTITLE = 8,
    CONTROL_TYPE_INCONSISTENT_IF = 9,
    CONTROL_TYPE_CHECKBOX = 10,
    CONTROL_TYPE_NUMERIC = 11,
    CONTROL_TYPE_PASSWORD = 13,
    CONTROL_TYPE_MENU = 14,
    CONTROL_TYPE_ORDERED_LIST = 15,
    CONTROL_TYPE_STRING = 19,
    CONTROL_TYPE_NO_SUBMIT_IF = 22,
    CONTROL_TYPE_ACTION = 27,
    CONTROL_TYPE_RESET_BUTTON = 28,
    CONTROL_TYPE_RULE = 29,
    CONTROL_TYPE_COMPILED_LINK = 30,  // Only in the image; leads to a page like CONTROL_TYPE_SUBMENU.
    CONTROL_TYPE_CHECKBOX_GUID = 31,
};

inline constexpr uint32_t CONTROL_FLAG_ACTIVE = 0x01;
inline constexpr uint32_t CONTROL_FLAG_ACCESS_MASK = 0x06;
inline constexpr uint32_t CONTROL_FLAG_RESET_REQUIRED = 0x08;
inline constexpr uint32_t CONTROL_FLAG_READ_ONLY = 0x10;
inline constexpr uint32_t CONTROL_FLAG_CALLBACK = 0x20;
inline constexpr uint32_t CONTROL_FLAG_DEFAULT_EXPRESSION = 0x40;
inline constexpr uint32_t CONTROL_FLAG_REFRESH_PERIOD_MASK = 0xFF00;
inline constexpr uint32_t CONTROL_FLAG_REFRESH_EVENT = 0x10000;
inline constexpr uint32_t CONTROL_FLAG_VALUE_EXPRESSIONS = 0x20000;

// The head of a control record. The default values follow it (see control_defaults.h), so a copy of the head has none.
struct CONTROL_INFO {
    EFI_HII_HANDLE hiiHandle;  // Null in a freed record.
    uint32_t variableIndex;
    uint16_t questionId;  // The rule id of a CONTROL_TYPE_RULE.
    uint16_t devicePathToken;
    uint8_t extraDefaultCount;
    uint8_t reserved;
    uint16_t destinationQuestionId;
    uint16_t type;  // A CONTROL_TYPE.
    uint16_t pageIndex;
    uint16_t destinationPageIndex;  // kNoPage unless it is a link.
    uint16_t reserved2;
    uint32_t flags;
    uint16_t help;
    uint16_t key;  // With opcodeKey it names the control on its form, as the favourites store it.
    uint16_t opcodeKey;
    uint16_t reserved3;
    const EFI_IFR_OP_HEADER* question;   // The question's or statement's opcode; null for a validity expression.
    const EFI_IFR_OP_HEADER* condition;  // The outermost condition around it; null when there is none.
    uint16_t defaultWidth;
    uint16_t recordDefaultWidth;  // The same width, as used to size the record.
    uint16_t prompt;
    uint16_t reserved4;

    uint32_t AccessClass() const { return (flags & CONTROL_FLAG_ACCESS_MASK) >> 1; }
    // In steps of 200 ms; 0: never.
    uint8_t RefreshPeriod() const { return static_cast<uint8_t>((flags & CONTROL_FLAG_REFRESH_PERIOD_MASK) >> 8); }
    bool IsValidityCheck() const { return type == CONTROL_TYPE_INCONSISTENT_IF || type == CONTROL_TYPE_NO_SUBMIT_IF; }
    size_t DefaultsSize() const {
        return 2 * recordDefaultWidth + (sizeof(uint16_t) + recordDefaultWidth) * extraDefaultCount;
    }
    // As the record stands in the setup data image.
    size_t ImageRecordSize() const { return sizeof(CONTROL_INFO) + DefaultsSize(); }
    // In memory a validity check also keeps the address of its own opcode after its head (see ValidityOpcode).
    size_t RecordSize() const { return ImageRecordSize() + (IsValidityCheck() ? sizeof(const EFI_IFR_OP_HEADER*) : 0); }
    // The INCONSISTENT_IF or NO_SUBMIT_IF that a validity check stands for, tied to it when it was parsed: its
    // condition names only the outermost condition around it, under which other checks may stand. Null for another
    // control, or for a check that came from the image without one.
    const EFI_IFR_OP_HEADER* ValidityOpcode() const {
        if (!IsValidityCheck()) return nullptr;
        const EFI_IFR_OP_HEADER* opcode;
        std::memcpy(&opcode, reinterpret_cast<const uint8_t*>(this) + ImageRecordSize(), sizeof opcode);
        return opcode;
    }
    void SetValidityOpcode(const EFI_IFR_OP_HEADER* opcode) {
        if (IsValidityCheck())
            std::memcpy(reinterpret_cast<uint8_t*>(this) + ImageRecordSize(), &opcode, sizeof opcode);
    }
    bool IsLink() const { return type == CONTROL_TYPE_SUBMENU || type == CONTROL_TYPE_COMPILED_LINK; }
};
static_assert(offsetof(CONTROL_INFO, variableIndex) == 8 && offsetof(CONTROL_INFO, extraDefaultCount) == 16);
static_assert(offsetof(CONTROL_INFO, type) == 20 && offsetof(CONTROL_INFO, destinationPageIndex) == 24);
static_assert(offsetof(CONTROL_INFO, flags) == 28 && offsetof(CONTROL_INFO, key) == 34);
static_assert(offsetof(CONTROL_INFO, question) == 40 && offsetof(CONTROL_INFO, defaultWidth) == 56);
static_assert(offsetof(CONTROL_INFO, prompt) == 60 && sizeof(CONTROL_INFO) == 64);

inline constexpr uint32_t VARIABLE_FLAG_READ_ONLY = 0x02;       // Never written back.
inline constexpr uint32_t VARIABLE_FLAG_CACHE_ONLY = 0x04;      // Not read from storage.
inline constexpr uint32_t VARIABLE_FLAG_EFI_VARIABLE = 0x1000;  // Declared by VARSTORE_EFI.
inline constexpr uint32_t VARIABLE_FLAG_EDITED = 0x4000;        // At run time: one of its questions was changed.
inline constexpr uint32_t VARIABLE_FLAG_NAME_VALUE = 0x2000;    // One name of a VARSTORE_NAME_VALUE.
inline constexpr uint32_t VARIABLE_FLAG_UNREADABLE = 0x8000;    // At run time: its value could not be read.

inline constexpr size_t kVariableNameLength = 40;  // With the terminator.

struct VARIABLE_INFO {
    EFI_GUID guid;
    char16_t name[kVariableNameLength];
    uint32_t attributes;
    uint32_t varStoreId;
    uint32_t flags;
    uint16_t nameToken;  // Of a name/value variable.
    uint16_t reserved;
    EFI_HII_HANDLE hiiHandle;  // Null while no form set is bound to it.
    uint16_t size;
    uint8_t reserved2[6];

    bool IsNameValue() const { return (flags & VARIABLE_FLAG_NAME_VALUE) != 0; }
};
static_assert(offsetof(VARIABLE_INFO, attributes) == 96 && offsetof(VARIABLE_INFO, nameToken) == 108);
static_assert(offsetof(VARIABLE_INFO, hiiHandle) == 112 && sizeof(VARIABLE_INFO) == 128);

struct FORMSET_INFO {
    EFI_GUID guid;
    uint16_t formSetClass;
    uint16_t subclass;

    bool operator==(const FORMSET_INFO&) const = default;
};
static_assert(sizeof(FORMSET_INFO) == 20);

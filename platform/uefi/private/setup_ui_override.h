// Lets other firmware draw the popups and password prompts in the setup driver's place.
#pragma once

#include "platform/uefi/private/boot_ui_services.h"

// What SetData hands over. The first three come in its first pointer, the others in its second.
enum : uint32_t {
    UI_OVERRIDE_DATA_HII_HANDLE = 0,
    UI_OVERRIDE_DATA_LANGUAGES = 3,  // The second pointer leads to their number.
    UI_OVERRIDE_DATA_GOP = 4,
    UI_OVERRIDE_DATA_POST_STATE = 5,
    UI_OVERRIDE_DATA_QUIET_BOOT = 6,
    UI_OVERRIDE_DATA_POST_SCREEN_STATUS = 7,
    UI_OVERRIDE_DATA_BOOT_ORDER_MARKER = 8,
    UI_OVERRIDE_DATA_DRIVER_ORDER_MARKER = 9,
    UI_OVERRIDE_DATA_BGRT_TABLE = 12,
    UI_OVERRIDE_DATA_BGRT_KEY = 13,
};

// One language of setup, as a provider reads it from the table of UI_OVERRIDE_DATA_LANGUAGES.
struct LANGUAGE_ENTRY {
    const char* code;             // "en-US"
    const char16_t* wideCode;     // u"en-US"
    const char16_t* displayName;  // in the language itself
    EFI_STRING_ID nameToken;      // the display name, in every language of the driver's package
};
static_assert(offsetof(LANGUAGE_ENTRY, wideCode) == 8);
static_assert(offsetof(LANGUAGE_ENTRY, displayName) == 16);
static_assert(offsetof(LANGUAGE_ENTRY, nameToken) == 24);
static_assert(sizeof(LANGUAGE_ENTRY) == 32);

// What UI_OVERRIDE_DATA_POST_STATE leads to: a POST_STATE in a 64-bit word.
using POST_STATE_WORD = uint64_t;

enum : uint32_t {
    PASSWORD_PROMPT_AT_POST = 0,
    PASSWORD_PROMPT_AT_SETUP = 1,
};

struct SetupUiOverrideProtocol {
    static constexpr EFI_GUID kGuid = "113FD31A-BE8B-418B-B034-7EAFE5C60C99"_guid;

    decltype(BootUiServicesProtocol::ShowMessageBox) ShowMessageBox;
    decltype(BootUiServicesProtocol::StartProgressBar) StartProgressBar;
    decltype(BootUiServicesProtocol::UpdateProgressBar) UpdateProgressBar;
    decltype(BootUiServicesProtocol::GetPostState) GetPostState;
    decltype(BootUiServicesProtocol::ShowInfoBox) ShowInfoBox;
    decltype(BootUiServicesProtocol::ShowPopupMenu) ShowPopupMenu;
    decltype(BootUiServicesProtocol::ShowMessageBoxEx) ShowMessageBoxEx;
    decltype(BootUiServicesProtocol::ShowProgressBox) ShowProgressBox;
    decltype(BootUiServicesProtocol::ShowTextEntryPopup) ShowTextEntryPopup;
    EFI_STATUS (*ReadPasswordText)(char16_t* text, size_t maxLength, size_t column, size_t row, size_t reserved);
    void (*DrawPasswordBox)(EFI_STRING_ID title, size_t width, size_t* column, size_t* row);
    void (*ShowPasswordMessage)(size_t width, EFI_STRING_ID message, size_t column, size_t row, bool waitForEnter);
    EFI_STATUS (*InitializeProvider)(EFI_HANDLE image, EFI_SYSTEM_TABLE* systemTable);
    void* reserved;
    EFI_STATUS (*SetData)(uint32_t id, bool set, void* first, void* second);
    // The access level that was granted, 0 when all tries failed.
    uint32_t (*PromptPassword)(uint32_t occasion, size_t* tries, void* reserved);
};
static_assert(sizeof(SetupUiOverrideProtocol) == 16 * sizeof(void*));

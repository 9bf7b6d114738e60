// The setup driver's services for the boot manager and other drivers: the boot flow, POST text and popups.
#pragma once

#include "platform/uefi/hii.h"
#include "platform/uefi/uefi.h"

// Where the machine is on its way from power-on to the operating system. The values only grow until setup is left.
enum POST_STATE : uint64_t {
    POST_STATE_DRIVER_LOADED = 0,
    POST_STATE_TEXT_SCREEN = 1,
    POST_STATE_LOGO_SCREEN = 2,
    POST_STATE_BOOT_FLOW = 3,
    POST_STATE_SETUP_ENTERED = 4,
    POST_STATE_SETUP_RUNNING = 5,
    POST_STATE_BOOT_MENU = 6,
    POST_STATE_BOOTING = 7,
};

// The low nibble of a message box's type; the high nibble justifies the message.
enum : uint8_t {
    MSGBOX_TYPE_NONE = 0,
    MSGBOX_TYPE_OK = 1,
    MSGBOX_TYPE_OK_CANCEL = 2,
    MSGBOX_TYPE_YES_NO = 3,
    MSGBOX_TYPE_OPTIONS = 4,
    MSGBOX_TYPE_PROGRESS = 5,
};
constexpr uint8_t MSGBOX_NO_SELECTION = 255;

enum : uint8_t {
    PROGRESS_BOX_OPEN = 1,
    PROGRESS_BOX_UPDATE = 2,
    PROGRESS_BOX_CLOSE = 3,
};

// The only mode of PrintPostTextEx: at the cursor, over the whole width, without starting a new line.
constexpr size_t POST_TEXT_MODE_PLAIN = 1;

// A key that ends a popup, or the key that a popup reports.
struct POPUP_HOT_KEY {
    uint16_t scanCode;
    char16_t character;
    uint32_t shiftState;
};
static_assert(sizeof(POPUP_HOT_KEY) == 8);

constexpr EFI_STRING_ID POPUP_ITEM_ID_SEPARATOR = 0;
constexpr EFI_STRING_ID POPUP_ITEM_ID_HIDDEN = 1;

enum : uint8_t {
    POPUP_ITEM_NORMAL = 0,
    POPUP_ITEM_GREYED = 1,
    POPUP_ITEM_HIDDEN = 2,    // Reachable by its hot key only.
    POPUP_ITEM_EXIT_KEY = 3,  // Not shown; its hot key ends the menu.
};

struct POPUP_MENU_ITEM {
    EFI_STRING_ID text;
    uint16_t unused;
    POPUP_HOT_KEY hotKey;
    void (*callback)(void* context, void* listBox, uint16_t* index);
    void* context;
    uint8_t state;
};
static_assert(sizeof(POPUP_MENU_ITEM) == 40 && offsetof(POPUP_MENU_ITEM, state) == 32);

// Any other kind takes every character.
enum : uint8_t {
    ENTRY_KIND_DIGITS = 1,
    ENTRY_KIND_LETTERS = 2,
    ENTRY_KIND_LETTERS_AND_DIGITS = 3,
    ENTRY_KIND_VALIDATED = 4,
};

struct ENTRY_FIELD {
    EFI_STRING_ID label;
    uint8_t maxLength;
    uint8_t kind;
    uint8_t masked;
    char16_t* text;  // Initial text in, entered text out; holds maxLength + 1 characters.
};
static_assert(sizeof(ENTRY_FIELD) == 16);

// Answers whether the character may be appended to the field's text.
using ENTRY_VALIDATOR = bool (*)(uint16_t fieldIndex, char16_t character, const char16_t* text);

struct BootUiServicesProtocol {
    static constexpr EFI_GUID kGuid = "8A91B1E1-56C7-4ADC-ABEB-1C2CA1729EFF"_guid;

    // Waits for the POST keys, runs setup when asked and boots. Does not return in normal operation.
    EFI_STATUS (*RunBootFlow)();
    EFI_STATUS (*PrintPostText)(const char16_t* text);
    EFI_STATUS (*PrintPostTextEx)(const char16_t* text, size_t mode);
    // `placement` is a badging display attribute; the colours are 0x00RRGGBB.
    EFI_STATUS(*DrawQuietBootText)
    (const char16_t* text, intptr_t x, intptr_t y, uint32_t placement, uint32_t foreground, uint32_t background);
    EFI_STATUS (*ShowMessageBox)(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* selection);
    EFI_STATUS (*SwitchToPostScreen)();
    EFI_STATUS (*SetPostCursor)(size_t column, size_t row);
    EFI_STATUS (*GetPostCursor)(size_t* column, size_t* row);
    EFI_STATUS (*StartProgressBar)(size_t x, size_t y, size_t width, size_t height, size_t steps);
    EFI_STATUS (*UpdateProgressBar)();
    // The low half of the POST state; the arguments are there for callers that pass some.
    uint32_t (*GetPostState)(void*, void*, void*, void*);
    EFI_STATUS (*ShowInfoBox)(const char16_t* title, const char16_t* message, size_t seconds, EFI_EVENT* event);
    EFI_STATUS (*SetTextAttribute)(uint8_t attribute);
    EFI_STATUS(*ShowPopupMenu)
    (EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID help, POPUP_MENU_ITEM* items, uint16_t itemCount,
     uint16_t* selection);
    EFI_STATUS(*ShowMessageBoxEx)
    (const char16_t* title, const char16_t* message, const char16_t* legend, uint32_t colorClass, uint8_t type,
     const EFI_STRING_ID* options, size_t optionCount, const POPUP_HOT_KEY* hotKeys, size_t hotKeyCount,
     uint8_t* selection, POPUP_HOT_KEY* key);
    EFI_STATUS(*ShowProgressBox)
    (uint8_t action, const char16_t* title, const char16_t* text, const char16_t* legend, size_t percent, void** box,
     POPUP_HOT_KEY* key);
    EFI_STATUS (*GetTextAttribute)(uint8_t* attribute);
    EFI_STATUS(*ShowTextEntryPopup)
    (EFI_HII_HANDLE strings, EFI_STRING_ID title, ENTRY_FIELD* fields, uint16_t fieldCount, ENTRY_VALIDATOR validator);
};
static_assert(sizeof(BootUiServicesProtocol) == 18 * sizeof(void*));

// Lets a driver that draws over the logo say so, which keeps the boot graphics table truthful.
struct BootLogoUpdateProtocol {
    static constexpr EFI_GUID kGuid = "73905351-EB4D-4637-A83B-D1BF6C1C48EB"_guid;

    EFI_STATUS (*BootLogoUpdate)();
};

// Lets the boot manager look at the POST keys before it starts the boot flow.
struct PostKeyInterfaceProtocol {
    static constexpr EFI_GUID kGuid = "42544F90-B0C2-42F2-884D-2769AE6599C5"_guid;

    // EFI_NOT_READY while no key has asked for anything.
    EFI_STATUS (*PollPostKeys)(bool* enterSetup, uint32_t* bootFlowRequest);
    void (*StopPostKeyTimer)();
    void (*FreezeHddSecurity)();
};

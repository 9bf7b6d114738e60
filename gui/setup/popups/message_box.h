// The message box: modal with an answer for the caller, or as a page whose buttons carry out an action later.
#pragma once

#include <string_view>

#include "platform/uefi/private/boot_ui_services.h"
#include "platform/uefi/private/setup_services.h"

// What the first button does; OnMessageBoxAction carries it out. The values are the action codes of the message box
// record; a code that none of them names only closes the box.
enum MESSAGE_ACTION : uint8_t {
    MESSAGE_ACTION_SAVE_AND_EXIT = 1,
    MESSAGE_ACTION_EXIT_WITHOUT_SAVING = 2,
    MESSAGE_ACTION_SAVE = 3,
    MESSAGE_ACTION_LOAD_PREVIOUS = 4,
    MESSAGE_ACTION_LOAD_DEFAULTS = 5,
    MESSAGE_ACTION_SAVE_USER_DEFAULTS = 6,
    MESSAGE_ACTION_RESTORE_USER_DEFAULTS = 7,
    MESSAGE_ACTION_SAVE_AND_RESET = 9,
    MESSAGE_ACTION_RESET_WITHOUT_SAVING = 10,
    MESSAGE_ACTION_WRITE_BOOT_ORDER = 15,
    MESSAGE_ACTION_LEAVE_ADVANCED_MODE = 16,
    MESSAGE_ACTION_CLEAR_PASSWORD = 18,
    MESSAGE_ACTION_RETRY_PASSWORD = 19,
    MESSAGE_ACTION_NONE = 20,
    MESSAGE_ACTION_LEAVE_BOOT_MENU = 24,
};

// Show the box with "Ok" and "Cancel" and return at once.
void OpenMessageBox(const MSGBOX_TEXTS& texts, MESSAGE_ACTION action);
void OpenMessageBox(EFI_STRING_ID title, EFI_STRING_ID message, MESSAGE_ACTION action);

constexpr uint8_t kFirstButton = 0;
constexpr uint8_t kSecondButton = 1;  // also for Esc

// These wait for the answer and then show the current page. The type is MSGBOX_TYPE_OK or MSGBOX_TYPE_YES_NO; any
// other gives "Ok" and "Cancel". The focus starts on the button named.
uint8_t RunMessageBox(std::u16string_view title, std::u16string_view message, uint8_t type,
                      uint8_t focused = kFirstButton);
uint8_t MessageBoxText(EFI_STRING_ID title, std::u16string_view message, uint8_t type, uint8_t focused = kFirstButton);
uint8_t MessageBoxIds(EFI_STRING_ID title, EFI_STRING_ID message, uint8_t type);
// In the form of the boot UI services' ShowMessageBox.
EFI_STATUS MessageBoxStrings(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* selection);

// A box with "Ok" that can stand over one of those without touching it or its answer. Use it in a PageInterruption.
void RunNotice(EFI_STRING_ID title, std::u16string_view message);

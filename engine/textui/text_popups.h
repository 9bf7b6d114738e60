// The text-mode forms of the popups in BootUiServicesProtocol, with the arguments of its members.
#pragma once

#include "platform/uefi/private/boot_ui_services.h"

EFI_STATUS TextShowMessageBox(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* selection);
// Ends with a button, written to `selection`, or with one of the hot keys, written to `key`.
EFI_STATUS TextShowMessageBoxEx(const char16_t* title, const char16_t* message, const char16_t* legend,
                                uint32_t colorClass, uint8_t type, const EFI_STRING_ID* options, size_t optionCount,
                                const POPUP_HOT_KEY* hotKeys, size_t hotKeyCount, uint8_t* selection,
                                POPUP_HOT_KEY* key);
EFI_STATUS TextShowProgressBox(uint8_t action, const char16_t* title, const char16_t* text, const char16_t* legend,
                               size_t percent, void** box, POPUP_HOT_KEY* key);
EFI_STATUS TextShowInfoBox(const char16_t* title, const char16_t* message, size_t seconds, EFI_EVENT* event);
// EFI_SUCCESS when an item without callback was chosen, EFI_ABORTED for Escape or an exit key.
EFI_STATUS TextShowPopupMenu(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID help, POPUP_MENU_ITEM* items,
                             uint16_t itemCount, uint16_t* selection);
// EFI_ABORTED, with the buffers untouched, for Escape.
EFI_STATUS TextShowEntryPopup(EFI_HII_HANDLE strings, EFI_STRING_ID title, ENTRY_FIELD* fields, uint16_t fieldCount,
                              ENTRY_VALIDATOR validator);

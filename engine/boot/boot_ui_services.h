// The driver's instances of the protocols through which other firmware uses the POST screen and its popups.
#pragma once

#include "platform/uefi/private/boot_ui_services.h"

struct SetupUiOverrideProtocol;

// The installed table. The graphical setup swaps some members while it runs.
extern BootUiServicesProtocol gBootUiServices;
extern BootLogoUpdateProtocol gBootLogoUpdate;

// The provider that draws popups and prompts in the engine's place, freshly initialised; null when there is none.
SetupUiOverrideProtocol* LocateSetupUiOverride();

// The engine's own members.
EFI_STATUS PrintPostText(const char16_t* text);
EFI_STATUS PrintPostTextEx(const char16_t* text, size_t mode);
EFI_STATUS DrawQuietBootText(const char16_t* text, intptr_t x, intptr_t y, uint32_t placement, uint32_t foreground,
                             uint32_t background);
EFI_STATUS ShowMessageBox(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* selection);
EFI_STATUS SwitchToPostScreen();
EFI_STATUS SetPostCursor(size_t column, size_t row);
EFI_STATUS GetPostCursor(size_t* column, size_t* row);
EFI_STATUS StartProgressBar(size_t x, size_t y, size_t width, size_t height, size_t steps);
EFI_STATUS UpdateProgressBar();
uint32_t GetPostState(void*, void*, void*, void*);
EFI_STATUS ShowInfoBox(const char16_t* title, const char16_t* message, size_t seconds, EFI_EVENT* event);
EFI_STATUS SetTextAttribute(uint8_t attribute);
EFI_STATUS ShowPopupMenu(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID help, POPUP_MENU_ITEM* items,
                         uint16_t itemCount, uint16_t* selection);
EFI_STATUS ShowMessageBoxEx(const char16_t* title, const char16_t* message, const char16_t* legend, uint32_t colorClass,
                            uint8_t type, const EFI_STRING_ID* options, size_t optionCount,
                            const POPUP_HOT_KEY* hotKeys, size_t hotKeyCount, uint8_t* selection, POPUP_HOT_KEY* key);
EFI_STATUS ShowProgressBox(uint8_t action, const char16_t* title, const char16_t* text, const char16_t* legend,
                           size_t percent, void** box, POPUP_HOT_KEY* key);
EFI_STATUS GetTextAttribute(uint8_t* attribute);
EFI_STATUS ShowTextEntryPopup(EFI_HII_HANDLE strings, EFI_STRING_ID title, ENTRY_FIELD* fields, uint16_t fieldCount,
                              ENTRY_VALIDATOR validator);

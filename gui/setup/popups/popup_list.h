// The modal list from which one line is chosen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/uefi/private/boot_ui_services.h"

// The index of the chosen line; nothing after Cancel or Esc. Only the first `offered` lines can be chosen: those after
// them are shown greyed. Without a line to choose an error box is left on the screen.
std::optional<size_t> RunPopupList(std::u16string_view title, std::u16string_view legend,
                                   std::vector<std::u16string> lines, size_t offered = SIZE_MAX);

// In the form of the boot UI services' ShowPopupMenu. EFI_UNSUPPORTED when nothing was chosen.
EFI_STATUS GuiShowPopupMenu(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID legend, POPUP_MENU_ITEM* items,
                            uint16_t itemCount, uint16_t* selection);

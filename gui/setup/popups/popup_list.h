// The modal list from which one line is chosen.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/uefi/private/boot_ui_services.h"

class GUI_PAGE;

// Empty, as the graphical setup starts. Each list builds it again.
GUI_PAGE& BuildPopupListPage();

// The index of the chosen line; nothing after Cancel or Esc. Lines from `offered` on are shown greyed and cannot be
// chosen. Without a line to choose an error box is left on the screen.
std::optional<size_t> RunPopupList(std::u16string_view title, std::u16string_view legend,
                                   std::vector<std::u16string> lines, size_t offered = SIZE_MAX);

// While the list is the page on top.
bool IsPopupListShown();

// In the form of the boot UI services' ShowPopupMenu. EFI_UNSUPPORTED when nothing was chosen.
EFI_STATUS GuiShowPopupMenu(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID legend, POPUP_MENU_ITEM* items,
                            uint16_t itemCount, uint16_t* selection);

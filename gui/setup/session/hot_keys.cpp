#include "gui/setup/session/hot_keys.h"

#include "engine/textui/hot_keys.h"
#include "gui/setup/advanced/frame.h"
#include "gui/setup/easy/boot_priority.h"
#include "gui/setup/easy/easy_mode.h"
#include "gui/setup/fans/fan_page.h"
#include "gui/setup/favourites/favourites.h"
#include "gui/setup/popups/boot_menu_popup.h"
#include "gui/setup/popups/change_summary.h"
#include "gui/setup/session/exit_actions.h"
#include "gui/setup/tools/screenshot.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/board_item_control.h"
#include "resources/string_ids.h"

namespace {

bool InAdvancedMode() { return gShownPage == &gAdvancedFrame; }
bool InEasyMode() { return gShownPage == &gEasyModePage; }

void PreviousValuesHotKey() {
    if (InAdvancedMode()) ConfirmLoadPreviousValues();
}

void BootMenuHotKey() {
    const auto board = ReadVariableAs<BOARD_ITEM_CONTROL>(BOARD_ITEM_CONTROL::kName, BOARD_ITEM_CONTROL::kGuid);
    if (board && board->bootMenuHotKey && (InEasyMode() || InAdvancedMode())) OpenBootMenuPage();
}

}  // namespace

const std::array<HOTKEY_ENTRY, 11> gHotKeyTable{{
    {{SCAN_F3, 0, 0}, PinsetHotKey},
    {{SCAN_F7, 0, 0}, SwitchEasyAdvancedHotKey},
    {{SCAN_F8, 0, 0}, BootMenuHotKey},
    {{SCAN_F12, 0, 0}, ScreenshotHotKey},
    {{SCAN_F6, 0, 0}, FanHotKey},
    {{SCAN_F10, 0, 0}, SaveExitHotKey},
    {{SCAN_F2, 0, 0}, PreviousValuesHotKey},
    {{SCAN_F5, 0, 0}, OptimizedDefaultsHotKey},
    {{SCAN_F1, 0, 0}, GeneralHelpHotKey},
    {{SCAN_ESC, 0, 0}, EscapeHotKey},
    {{SCAN_F11, 0, 0}, [] {}},
}};

void EscapeHotKey() { InAdvancedMode() ? ConfirmLeaveAdvancedMode() : ReturnToCurrentPage(); }

void GeneralHelpHotKey() {
    if (InAdvancedMode()) OpenMessageBox(STR_GENERAL_HELP_TITLE, STR_GENERAL_HELP, MESSAGE_ACTION_NONE);
}

void OptimizedDefaultsHotKey() {
    if (InAdvancedMode() || InEasyMode()) ConfirmLoadOptimizedDefaults();
}

void SaveExitHotKey() {
    StoreBootPriorityOrder();
    if (InAdvancedMode() || InEasyMode()) ShowChangeSummary();
}

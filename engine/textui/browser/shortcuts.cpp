#include "engine/textui/browser/shortcuts.h"

#include "engine/boot/platform/platform_hooks.h"
#include "engine/core/hooks.h"
#include "engine/core/save.h"
#include "engine/textui/browser/application.h"
#include "engine/textui/browser/page.h"
#include "engine/textui/hot_keys.h"
#include "engine/textui/query_box.h"
#include "engine/textui/screen_buffer.h"
#include "resources/string_ids.h"

namespace {

// The first page has entries of its own for what these three do.
bool OnFirstPage() { return gApplication->currentPage == kMainPageIndex; }

void ShowGeneralHelp() {
    if (!OnFirstPage())
        ShowQueryBox({0, STR_TEXT_HELP_TITLE, kOwnStringsHandle, STR_TEXT_HELP}, MSGBOX_TYPE_OK | JUSTIFY_LEFT << 4);
}

void LoadPreviousValues() {
    if (!OnFirstPage()) DiscardChanges(true);
}

void LoadOptimizedDefaults() {
    if (OnFirstPage()) return;
    CallHookWithArgs(HOOK_LOAD_DEFAULTS, ForwardLoadDefaults, &gOptimizedDefaults,
                     reinterpret_cast<size_t>(&kOptimizedDefaultsTexts));
}

void SaveAndExit() {
    gApplication->exitRequested = SaveChanges(&kSaveAndExitTexts);
    if (gApplication->exitRequested) gChangesSaved = true;
}

// The table's own handlers open graphical pages, so the same keys get these.
void RunHotKey(uint16_t scanCode) {
    switch (scanCode) {
    case SCAN_F1: return ShowGeneralHelp();
    case SCAN_F2: return LoadPreviousValues();
    case SCAN_F3:
    case SCAN_F5: return LoadOptimizedDefaults();
    case SCAN_F10: return SaveAndExit();
    case SCAN_ESC: return LeavePage();
    }
}

class UI_HOTKEY final : public UI_OBJECT {
public:
    explicit UI_HOTKEY(const POPUP_HOT_KEY& key) : key_(key) {}

    EFI_STATUS HandleAction(UI_INPUT& input) override {
        if (input.event.kind != INPUT_KEY || !HotKeyMatches(input.event.key, key_)) return EFI_UNSUPPORTED;
        RunHotKey(key_.scanCode);
        input.ClearAction();
        return EFI_SUCCESS;
    }

private:
    POPUP_HOT_KEY key_;
};

// `line` counts from the top of the area.
using ClickHandler = void (*)(const MOUSE_EVENT& click, uint32_t line);

void MainAreaClick(const MOUSE_EVENT& click, uint32_t) {
    if (click.kind == MOUSE_EVENT_RIGHT_CLICK) gApplication->exitRequested = ExitWithoutSaving();
}

void LegendAreaClick(const MOUSE_EVENT& click, uint32_t line) {
    // By line of STR_KEY_LEGEND.
    constexpr void (*kActions[])() = {
        nullptr,     nullptr,  nullptr, nullptr, ShowGeneralHelp, LoadPreviousValues, LoadOptimizedDefaults,
        SaveAndExit, LeavePage};
    const KEY_ACTION action = CallMouseMapHook(&click);
    if ((action == KEY_ACTION_MOUSE_20 || action == KEY_ACTION_ENTER) && line < std::size(kActions) &&
        kActions[line] != nullptr)
        kActions[line]();
}

struct MOUSE_AREA_ENTRY {
    size_t screenColumns, screenRows;
    uint32_t left, top, right, bottom;  // inclusive
    ClickHandler handler;
};

constexpr MOUSE_AREA_ENTRY kMouseAreas[] = {
    {kMaxScreenColumns, kMaxScreenRows, 1, 3, 65, 29, MainAreaClick},
    {kMaxScreenColumns, kMaxScreenRows, 67, 3, 99, 14, nullptr},
    {kMaxScreenColumns, kMaxScreenRows, 67, 16, 99, 29, LegendAreaClick},
    {kBasicScreenColumns, kBasicScreenRows, 1, 3, 52, 21, MainAreaClick},
    {kBasicScreenColumns, kBasicScreenRows, 54, 3, 78, 11, nullptr},
    {kBasicScreenColumns, kBasicScreenRows, 54, 13, 78, 21, LegendAreaClick},
};

class UI_MOUSE_AREA final : public UI_OBJECT {
public:
    explicit UI_MOUSE_AREA(const MOUSE_AREA_ENTRY& area) : area_(area) {}

    EFI_STATUS HandleAction(UI_INPUT& input) override {
        const MOUSE_EVENT click = input.event.mouse;
        const UI_PAGE* page = gApplication->CurrentPage();
        if (input.event.kind != INPUT_MOUSE || page == nullptr || page->IsModal() || !Contains(click))
            return EFI_UNSUPPORTED;
        if (area_.handler != nullptr) area_.handler(click, click.row - area_.top);
        input.ClearAction();
        return EFI_SUCCESS;
    }

private:
    bool Contains(const MOUSE_EVENT& click) const {
        return ScreenColumns() == area_.screenColumns && ScreenRows() == area_.screenRows &&
               click.column >= area_.left && click.column <= area_.right && click.row >= area_.top &&
               click.row <= area_.bottom;
    }

    const MOUSE_AREA_ENTRY& area_;
};

}  // namespace

std::vector<std::unique_ptr<UI_OBJECT>> CreateShortcuts() {
    std::vector<std::unique_ptr<UI_OBJECT>> shortcuts;
    for (const HOTKEY_ENTRY& row : gHotKeyTable) shortcuts.push_back(std::make_unique<UI_HOTKEY>(row.key));
    for (const MOUSE_AREA_ENTRY& area : kMouseAreas) shortcuts.push_back(std::make_unique<UI_MOUSE_AREA>(area));
    return shortcuts;
}

#include "gui/setup/popups/change_summary.h"

#include "engine/core/hii_strings.h"
#include "engine/core/save.h"
#include "gui/setup/favourites/pinset.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/popups/change_list.h"
#include "gui/setup/popups/change_log.h"
#include "gui/setup/session/exit_actions.h"
#include "gui/setup/theme.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/setup_services.h"
#include "resources/string_ids.h"

namespace {

enum : uint32_t { kRoot = 1, kColumn, kList, kOk };

GUI_PAGE gChangeSummary;
// What the summary on the screen lists, and when it was drawn up.
std::vector<std::u16string> gChanges;
EFI_TIME gSummaryTime;

void SaveAndExitFromSummary() {
    if (!SaveAndLeaveSetup(true)) return;
    SavePinset();
    if (!gChanges.empty()) WriteChangeLog(gSummaryTime, gChanges);
}

void BuildChangeSummaryPage() {
    gChangeSummary.Build({
        {kRoot, kNoKey, Popup()},
        {kNoKey, kRoot, Dimmer()},
        {kNoKey, kRoot, Band(229, 410)},
        {kColumn, kRoot, Flow(), Box(256, 239, 512, 350)},
        {kNoKey, kColumn, Title(kSaveAndResetTexts.title), Width(512)},
        {kNoKey, kColumn, Text(kSaveAndResetTexts.message), Width(512)},
        {kNoKey, kColumn, Separator(), Size(512, 10)},
        {kList, kColumn, ListBox(), Size(512, 240)},
        {kOk, kRoot, Button(STR_OK, SaveAndExitFromSummary), At(498, 594)},
        {kNoKey, kRoot, Button(STR_CANCEL, ReturnToCurrentPage), At(638, 594)},
    });
}

// The lines of the summary's list.
std::vector<std::u16string> FillChangeSummaryList() {
    return gChanges.empty() ? std::vector{SetupText(STR_NO_CHANGES)} : gChanges;
}

}  // namespace

void ShowChangeSummary() {
    gChanges = BuildChangeList();
    gRT->GetTime(&gSummaryTime, nullptr);
    BuildChangeSummaryPage();
    SetItemLines(gChangeSummary[kList], FillChangeSummaryList());
    ShowPage(gChangeSummary, &gChangeSummary[kOk]);
}

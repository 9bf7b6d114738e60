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
    BuildChangesPage(gChangeSummary, kSaveAndResetTexts.title, kSaveAndResetTexts.message, SaveAndExitFromSummary);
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
    SetItemLines(gChangeSummary[kChangesList], FillChangeSummaryList());
    ShowPage(gChangeSummary, &gChangeSummary[kChangesFirstButton]);
}

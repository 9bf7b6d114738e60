#include "gui/setup/session/setup_pages.h"

#include <utility>

#include "engine/boot/boot_flow.h"
#include "engine/boot/page_visibility.h"
#include "engine/boot/setup_services.h"
#include "engine/core/callbacks.h"
#include "engine/core/defaults.h"
#include "engine/core/driver_entry.h"
#include "engine/core/graphical_setup.h"
#include "engine/core/hii_protocols.h"
#include "engine/core/hii_strings.h"
#include "engine/core/hooks.h"
#include "engine/core/package_changes.h"
#include "engine/core/setup_data.h"
#include "engine/core/variable_cache.h"
#include "gui/setup/advanced/frame.h"
#include "gui/setup/easy/easy_mode.h"
#include "gui/setup/favourites/pinset.h"
#include "gui/setup/forms/form_navigation.h"
#include "gui/setup/info/board_info.h"
#include "gui/setup/popups/change_list.h"
#include "gui/setup/session/setup_language.h"
#include "platform/runtime/phase_trace.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/board_item_control.h"

bool gHideLogo;

namespace {

bool gSetupPagesStarted;

void CallDriversBack(ENGINE_ACTION action) {
    const TracedPhase phase("drivers' callbacks");
    CallFormCallbacks(action);
}

EFI_STATUS LoadFormsAndSettings() {
    const DriverLookupReuse lookups;
    {
        const TracedPhase phase("parsing form sets");
        if (const EFI_STATUS status = BuildSetupData(); EFI_ERROR(status)) return status;
    }
    CallDriversBack(ENGINE_ACTION_FORM_OPEN);
    EFI_STATUS status;
    {
        const TracedPhase phase("defaults and variables");
        const StoredReadReuse reuse;
        status = InitDefaultsCaches();
        if (!EFI_ERROR(status)) status = LoadVariableCache(&gOptimizedDefaults);
    }
    if (!EFI_ERROR(status)) CallDriversBack(ENGINE_ACTION_RETRIEVE);
    FreeNvramSnapshot();
    if (!EFI_ERROR(status)) {
        // Drivers often update their forms as they are opened. Taken in before any page is built, such a form is
        // built once, as it will show, rather than built and then built again in the main loop's first pass.
        const TracedPhase phase("forms changed by drivers");
        ApplyQueuedPackageChanges();
    }
    return status;
}

void ClearChangeFlag() {
    const uint16_t unchanged = 0;
    if (const auto variableIndex = FindChangeFlagVariable()) {
        WriteQuestionValue(*variableIndex, 0, sizeof(unchanged), &unchanged);
    }
}

EFI_STATUS PrepareSetupPages() {
    gEnterSetup = false;
    {
        const TracedPhase phase("setup entry announcement");
        SignalSetupEntry();
    }
    if (const EFI_STATUS status = LoadFormsAndSettings(); EFI_ERROR(status)) return status;
    const TracedPhase phase("setup pages' start");
    NoteEntryLanguage();
    CallHook(HOOK_SETUP_START, ApplyPageVisibilityTable);
    CallHook(HOOK_SETUP_READY);
    ClearChangeFlag();
    ExtendSetupEntrySnapshot();
    {
        const TracedPhase board("board information");
        InitBoardInfo();
    }
    {
        const TracedPhase easy("easy page");
        InitEasyMode();
    }
    LoadPinset();
    {
        const TracedPhase advanced("advanced frame and form pages");
        InitAdvancedMode();
    }
    return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS StartSetupPages() {
    if (const auto board = ReadVariableAs<BOARD_ITEM_CONTROL>(BOARD_ITEM_CONTROL::kName, BOARD_ITEM_CONTROL::kGuid)) {
        gHideLogo = board->hideLogo != 0;
    }
    ShowBlankPage();
    // The rows are built and the first form shown with no driver called in between, but for those that expand a
    // driver's lists, which forget what was read.
    const StringReuse formTexts;
    const bool isFirstStart = !gSetupPagesStarted;
    if (isFirstStart) {
        // Half-built tables would only show a part of setup, or nothing at all.
        if (const EFI_STATUS status = PrepareSetupPages(); EFI_ERROR(status)) return CleanupSetupEngine(status);
    }
    gSetupPagesStarted = true;

    SwitchToPage(gAdvancedFrame);
    SetFavouritesNavigation(false);
    {
        const TracedPhase phase("start form");
        // The form pages were built a moment ago in this start, and nobody can have changed their lists since.
        OpenStartForm(isFirstStart);
    }
    if (const SETUP_DATA* setup = CachedSetupData(); setup && setup->startInEasyMode) EnterEasyMode();
    return EFI_SUCCESS;
}

void StopSetupPages() {
    if (std::exchange(gSetupPagesStarted, false)) CleanupSetupEngine(EFI_SUCCESS);
}

SETUP_DATA* CachedSetupData() {
    void* data;
    size_t size;
    const EFI_STATUS status = FindSetupVariable(SETUP_DATA::kName, &SETUP_DATA::kGuid, &data, &size);
    return EFI_ERROR(status) || size < sizeof(SETUP_DATA) ? nullptr : static_cast<SETUP_DATA*>(data);
}

#include "engine/boot/options/special_control.h"

#include <algorithm>

#include "engine/boot/boot_flow.h"
#include "engine/boot/driver_health.h"
#include "engine/boot/options/boot_launch.h"
#include "engine/boot/options/legacy_groups.h"
#include "engine/boot/post/post_screen.h"
#include "engine/boot/security/hdd_security.h"
#include "engine/core/callbacks.h"
#include "engine/core/graphical_setup.h"
#include "engine/core/questions.h"
#include "engine/core/save.h"
#include "engine/textui/browser/application.h"
#include "engine/textui/drawing.h"
#include "engine/textui/query_box.h"
#include "engine/textui/screen_buffer.h"
#include "engine/textui/text_layout.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/special_control.h"
#include "platform/uefi/private/variable_indexes.h"
#include "resources/string_ids.h"

namespace {

// What boots now would run with settings that only a reset makes true.
void TextSaveAndReset() {
    if (SaveAndReset() && gApplication) gApplication->exitRequested = true;
}

// Hands the screen to a boot option or a file, and takes it back afterwards.
void TextLaunch(const SPECIAL_CONTROL& record, uint16_t value) {
    std::unique_ptr<SCREEN_BUFFER> screen = SaveScreen();
    if (gApplication) gApplication->bootOptionStarted = true;
    if (gST->ConOut) gST->ConOut->Reset(gST->ConOut, false);
    ClearConsole(kHighlightAttribute);
    const EFI_STATUS status = StartSpecialTarget(record, value);
    SetTextLayout();
    if (!EFI_ERROR(status)) return;
    RestoreScreen(std::move(screen));
    ShowQueryBox({0, STR_WARNING, kOwnStringsHandle, STR_LAUNCH_FAILED}, MSGBOX_TYPE_OK);
}

void TextOpenDrive(uint16_t index) {
    SaveHddSecurityState(index);
    HddSecurityPageRefresh();
}

constexpr SPECIAL_CONTROL_FRONT_END kTextFrontEnd = {TextSaveAndReset, TextLaunch, TextOpenDrive};

// The page of the group shows as many rows as it has members.
void OpenLegacyGroup(uint16_t index) {
    SelectLegacyGroup(index);
    const auto count = static_cast<uint16_t>(gCurrentLegacyGroup ? gCurrentLegacyGroup->members.size() : 0);
    SetQuestionValueNoNotify(kLegacyGroupVariable, 0, sizeof(count), &count);
}

}  // namespace

EFI_STATUS StartSpecialTarget(const SPECIAL_CONTROL& record, uint16_t value) {
    if (record.Is(SpecialType::BootOption)) return LaunchBootMenuEntry(value);
    EFI_STATUS status = (record.flags & kSpecialLaunchFile) ? LaunchFvFile(record.file) : EFI_NOT_FOUND;
    for (std::u16string_view paths = record.Paths(); EFI_ERROR(status) && !paths.empty();) {
        const std::u16string path(paths.substr(0, paths.find(u'|')));
        paths.remove_prefix(std::min(path.size() + 1, paths.size()));
        status = LaunchFilePath(path.c_str());
    }
    return status;
}

bool RunSpecialControlAction(CONTROL_INFO& control, const SPECIAL_CONTROL_FRONT_END& frontEnd) {
    const SPECIAL_CONTROL* record = nullptr;
    const uint16_t value = GetSpecialControlValue(control, &record);
    if (value == kNotSpecial || !record) return false;
    if (record->Is(SpecialType::BootOption) || (record->flags & (kSpecialLaunchFile | kSpecialLaunchPath))) {
        if (gResetRequired) {
            frontEnd.saveAndReset();
        } else if (!gStayInSetup) {
            frontEnd.launch(*record, value);
        }
        return true;
    }
    if ((record->flags & kSpecialTyped) == 0) return false;

    // Most kinds only prepare the page that the control then opens.
    switch (record->type) {
    case SpecialType::ExitAction: RunExitAction(static_cast<ExitAction>(value)); return true;
    case SpecialType::AddInForm: SendQuestionChanged(control.hiiHandle, control.questionId, value); return false;
    case SpecialType::LegacyGroup: OpenLegacyGroup(value); return false;
    case SpecialType::HddSecurity: frontEnd.openDrive(value); return false;
    case SpecialType::DriverHealth: RefreshDriverHealthCount(value); return false;
    case SpecialType::DriverHealthController: ProcessDriverHealthItem(&control, value); return false;
    case SpecialType::DriverFormSet: return false;
    default: return true;
    }
}

bool ProcessSpecialControl(CONTROL_INFO* control) { return RunSpecialControlAction(*control, kTextFrontEnd); }

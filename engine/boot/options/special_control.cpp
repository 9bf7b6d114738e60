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

EFI_STATUS LaunchListedFile(const SPECIAL_CONTROL& record) {
    EFI_STATUS status = (record.flags & kSpecialLaunchFile) ? LaunchFvFile(record.file) : EFI_NOT_FOUND;
    for (std::u16string_view paths = record.Paths(); EFI_ERROR(status) && !paths.empty();) {
        const std::u16string path(paths.substr(0, paths.find(u'|')));
        paths.remove_prefix(std::min(path.size() + 1, paths.size()));
        status = LaunchFilePath(path.c_str());
    }
    return status;
}

// Hands the screen to a boot option or a file, and takes it back afterwards.
void Launch(const SPECIAL_CONTROL& record, uint16_t value) {
    // What boots now would run with settings that only a reset makes true.
    if (gResetRequired) {
        if (SaveAndReset() && gApplication) gApplication->exitRequested = true;
        return;
    }
    if (gStayInSetup) return;

    std::unique_ptr<SCREEN_BUFFER> screen = SaveScreen();
    if (gApplication) gApplication->bootOptionStarted = true;
    if (gST->ConOut) gST->ConOut->Reset(gST->ConOut, false);
    ClearConsole(kHighlightAttribute);
    const EFI_STATUS status =
        record.Is(SpecialType::BootOption) ? LaunchBootMenuEntry(value) : LaunchListedFile(record);
    SetTextLayout();
    if (!EFI_ERROR(status)) return;
    RestoreScreen(std::move(screen));
    ShowQueryBox({0, STR_WARNING, kOwnStringsHandle, STR_LAUNCH_FAILED}, MSGBOX_TYPE_OK);
}

void OpenLegacyGroup(uint16_t index) {
    SelectLegacyGroup(index);
    if (!gCurrentLegacyGroup) return;
    const auto count = static_cast<uint16_t>(gCurrentLegacyGroup->members.size());
    WriteQuestionValue(kLegacyGroupVariable, 0, sizeof(count), &count);
}

void OpenDrive(uint16_t index) {
    SaveHddSecurityState(index);
    HddSecurityPageRefresh();
}

}  // namespace

bool ProcessSpecialControl(CONTROL_INFO* control) {
    const SPECIAL_CONTROL* record = nullptr;
    const uint16_t value = GetSpecialControlValue(*control, &record);
    if (value == kNotSpecial || !record) return false;
    if (record->Is(SpecialType::BootOption) || (record->flags & (kSpecialLaunchFile | kSpecialLaunchPath))) {
        Launch(*record, value);
        return true;
    }
    if ((record->flags & kSpecialTyped) == 0) return false;

    // Most kinds only prepare the page that the control then opens.
    switch (record->type) {
    case SpecialType::ExitAction: RunExitAction(static_cast<ExitAction>(value)); return true;
    case SpecialType::AddInForm: SendQuestionChanged(control->hiiHandle, control->questionId, value); return false;
    case SpecialType::LegacyGroup: OpenLegacyGroup(value); return false;
    case SpecialType::HddSecurity: OpenDrive(value); return false;
    case SpecialType::DriverHealth: RefreshDriverHealthCount(value); return false;
    case SpecialType::DriverHealthController: ProcessDriverHealthItem(control, value); return false;
    case SpecialType::DriverFormSet: return false;
    default: return true;
    }
}

#include "gui/setup/forms/special_actions.h"

#include <algorithm>

#include "engine/boot/boot_flow.h"
#include "engine/boot/driver_health.h"
#include "engine/boot/options/boot_launch.h"
#include "engine/boot/options/legacy_groups.h"
#include "engine/boot/security/hdd_security.h"
#include "engine/core/callbacks.h"
#include "engine/core/questions.h"
#include "engine/core/save.h"
#include "engine/core/variable_cache.h"
#include "gui/setup/forms/question_events.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/popups/message_box.h"
#include "gui/setup/session/exit_actions.h"
#include "gui/setup/session/screen_handover.h"
#include "platform/uefi/private/special_control.h"
#include "platform/uefi/private/variable_indexes.h"
#include "resources/string_ids.h"

namespace {

EFI_STATUS LaunchFirstPath(std::u16string_view paths) {
    EFI_STATUS status = EFI_NOT_FOUND;
    while (!paths.empty() && EFI_ERROR(status)) {
        const size_t length = std::min(paths.find(u'|'), paths.size());
        status = LaunchFilePath(std::u16string(paths.substr(0, length)).c_str());
        paths.remove_prefix(std::min(length + 1, paths.size()));
    }
    return status;
}

EFI_STATUS Launch(const SPECIAL_CONTROL& record, uint16_t entry) {
    const ScreenHandover handover;
    if (record.Is(SpecialType::BootOption)) return LaunchBootMenuEntry(entry);
    if ((record.flags & kSpecialLaunchFile) != 0 && !EFI_ERROR(LaunchFvFile(record.file))) return EFI_SUCCESS;
    return LaunchFirstPath(record.Paths());
}

void LaunchFromSetup(const SPECIAL_CONTROL& record, uint16_t entry) {
    // What is started now would run on settings that are not in force yet.
    if (gResetRequired) return OpenMessageBox(kSaveAndResetTexts, MESSAGE_ACTION_SAVE_AND_RESET);
    if (gStayInSetup) return;

    const EFI_STATUS status = Launch(record, entry);
    RefreshCurrentForm();
    ReturnToCurrentPage();
    if (EFI_ERROR(status)) OpenMessageBox(STR_WARNING, STR_LAUNCH_FAILED, MESSAGE_ACTION_NONE);
}

void SelectLegacyOrderGroup(uint16_t index) {
    SelectLegacyGroup(index);
    const auto memberCount = static_cast<uint16_t>(gCurrentLegacyGroup ? gCurrentLegacyGroup->members.size() : 0);
    SetQuestionValueNoNotify(kLegacyGroupVariable, 0, sizeof(memberCount), &memberCount);
}

}  // namespace

bool SpecialControlAction(CONTROL_INFO& control) {
    const SPECIAL_CONTROL* record = nullptr;
    const uint16_t value = GetSpecialControlValue(control, &record);
    if (value == kNotSpecial || !record) return false;

    if (record->Is(SpecialType::BootOption) || (record->flags & (kSpecialLaunchFile | kSpecialLaunchPath)) != 0) {
        LaunchFromSetup(*record, value);
        return true;
    }
    if (record->Is(SpecialType::ExitAction)) {
        // Adding and deleting a boot option choose from a list, which opens over the form as it is now.
        const auto action = static_cast<ExitAction>(value);
        if (action == ExitAction::AddBootOption || action == ExitAction::DeleteBootOption) ReturnToCurrentPage();
        RunExitAction(action);
        return true;
    }
    if (record->Is(SpecialType::AddInForm)) SendQuestionChanged(control.hiiHandle, control.questionId, value);
    if (record->Is(SpecialType::LegacyGroup)) SelectLegacyOrderGroup(value);
    if (record->Is(SpecialType::HddSecurity)) SelectSecurityDrive(value);
    if (record->Is(SpecialType::DriverHealth)) RefreshDriverHealthCount(value);
    if (record->Is(SpecialType::DriverHealthController)) ProcessDriverHealthItem(&control, value);
    return false;
}

void SelectSecurityDrive(size_t driveIndex) {
    HDD_SECURITY_PAGE_DATA data{};
    ReadQuestionValue(kHddSecurityVariable, 0, sizeof(data), &data);
    HddSecurityGetState(&data, driveIndex);
    SetQuestionValueNoNotify(kHddSecurityVariable, 0, sizeof(data), &data);
}

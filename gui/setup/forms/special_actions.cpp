#include "gui/setup/forms/special_actions.h"

#include <algorithm>

#include "engine/boot/boot_flow.h"
#include "engine/boot/driver_health.h"
#include "engine/boot/options/boot_launch.h"
#include "engine/boot/options/legacy_groups.h"
#include "engine/boot/options/special_control.h"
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

// What is started now would run on settings that are not in force yet.
void AskToSaveAndReset() { OpenMessageBox(kSaveAndResetTexts, MESSAGE_ACTION_SAVE_AND_RESET); }

void Launch(const SPECIAL_CONTROL& record, uint16_t entry) {
    EFI_STATUS status = EFI_NOT_STARTED;
    {
        const ScreenHandover handover;
        status = StartSpecialTarget(record, entry);
    }
    RefreshCurrentForm();
    ReturnToCurrentPage();
    if (EFI_ERROR(status)) OpenMessageBox(STR_WARNING, STR_LAUNCH_FAILED, MESSAGE_ACTION_NONE);
}

constexpr SPECIAL_CONTROL_FRONT_END kGraphicalFrontEnd = {AskToSaveAndReset, Launch,
                                                          [](uint16_t index) { SelectSecurityDrive(index); }};

}  // namespace

bool SpecialControlAction(CONTROL_INFO& control) { return RunSpecialControlAction(control, kGraphicalFrontEnd); }

void SelectSecurityDrive(size_t driveIndex) {
    HDD_SECURITY_PAGE_DATA data{};
    ReadQuestionValue(kHddSecurityVariable, 0, sizeof(data), &data);
    HddSecurityGetState(&data, driveIndex);
    SetQuestionValueNoNotify(kHddSecurityVariable, 0, sizeof(data), &data);
}

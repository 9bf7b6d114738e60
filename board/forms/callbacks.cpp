#include "board/forms/callbacks.h"

#include "board/forms/delete_lists.h"
#include "board/forms/form_packages.h"
#include "board/forms/form_storage.h"
#include "board/forms/form_symbols.h"
#include "board/forms/live_texts.h"
#include "board/forms/profiles.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/boot_ui_services.h"
#include "platform/uefi/private/setup_services.h"

namespace {

constexpr uint16_t kHighestSafeCoreMillivolts = 1450;
constexpr uint8_t kFirstButton = 0;

bool UserAcceptsHighVoltage() {
    const auto* services = LocateProtocol<SetupServicesProtocol>();
    const MSGBOX_TEXTS texts = {0, forms::STR_HIGH_VOLTAGE_TITLE, FormPackagesHandle(),
                                forms::STR_HIGH_VOLTAGE_QUESTION};
    return services && services->ShowMessageBoxByIds(&texts, MSGBOX_TYPE_YES_NO) == kFirstButton;
}

void TurnOff(uint8_t TUNING_SETTINGS::*setting) {
    if (auto* tuning = EditedValueAs<TUNING_SETTINGS>(forms::kTuning)) tuning->*setting = 0;
}

}  // namespace

bool OnQuestionChanging(EFI_QUESTION_ID question, const EFI_IFR_TYPE_VALUE& value) {
    if (question != forms::QUESTION_CORE_VOLTAGE_OVERRIDE) return true;
    return value.u16 <= kHighestSafeCoreMillivolts || UserAcceptsHighVoltage();
}

void OnQuestionChanged(EFI_QUESTION_ID question, const EFI_IFR_TYPE_VALUE& value) {
    switch (question) {
    case forms::QUESTION_PERFORMANCE_BOOST:
        if (value.u8 != 0) TurnOff(&TUNING_SETTINGS::powerSaving);
        break;
    case forms::QUESTION_POWER_SAVING:
        if (value.u8 != 0) TurnOff(&TUNING_SETTINGS::performanceBoost);
        break;
    case forms::QUESTION_BOOT_OPTION_TO_DELETE: UnlistLoadOption(LoadOptionKind::Boot, value.u16); break;
    case forms::QUESTION_DRIVER_OPTION_TO_DELETE: UnlistLoadOption(LoadOptionKind::Driver, value.u16); break;
    case forms::QUESTION_PROFILES: OpenProfilePage(); break;
    default: RefreshReading(question); break;
    }
}

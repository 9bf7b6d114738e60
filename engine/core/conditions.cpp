#include "engine/core/conditions.h"

#include "engine/boot/security/passwords.h"
#include "engine/core/expressions/expressions.h"
#include "engine/core/hii_strings.h"
#include "engine/core/questions.h"
#include "engine/core/setup_tables.h"
#include "engine/core/variable_cache.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/boot_ui_services.h"
#include "resources/string_ids.h"

namespace {

// What the user, as opposed to the administrator, gets of a control with that access class.
constexpr uint32_t kAccessUserViews = 2;
constexpr uint32_t kAccessAdministratorOnly = 3;

CONDITION_STATE StateOfAccessClass(uint32_t accessClass) {
    if (gAccessLevel != ACCESS_LEVEL_USER) return COND_NONE;
    if (accessClass == kAccessAdministratorOnly) return COND_SUPPRESS;
    return accessClass == kAccessUserViews ? COND_GRAYOUT : COND_NONE;
}

CONDITION_STATE StateWhenTrue(const Opcode* condition) {
    switch (condition->OpCode) {
    case EFI_IFR_GRAY_OUT_IF_OP: return COND_GRAYOUT;
    case EFI_IFR_INCONSISTENT_IF_OP: return COND_INCONSISTENT;
    case EFI_IFR_NO_SUBMIT_IF_OP: return COND_NO_SUBMIT;
    default: return COND_SUPPRESS;
    }
}

bool Holds(const Opcode* condition, const CONTROL_INFO& control) {
    VALUE_STACK_ENTRY result;
    return !EFI_ERROR(EvaluateCondition(condition, control, result)) && result.IsTrue();
}

// The INCONSISTENT_IF or NO_SUBMIT_IF that the control stands for: the one the parser tied to it, or else its
// condition when that is the check itself.
const Opcode* FindValidityOpcode(const CONTROL_INFO& check) {
    if (const Opcode* opcode = check.ValidityOpcode()) return opcode;
    return IsValidityOpcode(check.condition) ? check.condition : nullptr;
}

// On a standard-map page a question's READ computes its value, and its WRITE passes the value on.
void RunValueExpressions(const CONTROL_INFO& control) {
    uint8_t previous = 0;
    for (const Opcode* opcode : OpcodesInScope(control.question)) {
        const uint8_t kind = opcode->OpCode;
        if (kind == EFI_IFR_READ_OP || kind == EFI_IFR_WRITE_OP ||
            (kind == EFI_IFR_VALUE_OP && previous == EFI_IFR_DEFAULT_OP)) {
            const VALUE_STACK_ENTRY result = EvaluateValueExpression(NextOpcode(opcode), control);
            if (kind == EFI_IFR_READ_OP && result.type != EFI_IFR_TYPE_UNDEFINED) {
                WriteQuestionValueById(control.questionId, control.pageIndex, result);
            }
        }
        previous = kind;
    }
}

bool ShowFirstFailedCheck(uint32_t pageIndex, CONTROL_TYPE type, CONDITION_STATE failed, uint16_t title) {
    for (const CONTROL_INFO* control : PageControls(pageIndex)) {
        if (control->type != type || GetControlConditionState(*control) != failed) continue;
        auto* services = LocateProtocol<BootUiServicesProtocol>();
        if (services == nullptr) return false;

        const Opcode* check = FindValidityOpcode(*control);
        const uint16_t message = check != nullptr ? OpcodeAs<EFI_IFR_INCONSISTENT_IF>(check).Error : kNoString;
        uint8_t selection = 0;
        services->ShowMessageBox(SetupText(title).c_str(), HiiText(control->hiiHandle, message).c_str(), MSGBOX_TYPE_OK,
                                 &selection);
        return true;
    }
    return false;
}

}  // namespace

CONDITION_STATE GetOpcodeConditionState(const CONTROL_INFO& control, const Opcode* condition, const Opcode* opcode) {
    std::optional<std::vector<const Opcode*>> enclosing = EnclosingConditions(condition, opcode);
    // Conditions that memory cannot follow hide what they enclose, and hold up no save.
    if (!enclosing) return COND_SUPPRESS;
    std::vector<const Opcode*>& conditions = *enclosing;
    if (IsValidityOpcode(opcode) && opcode != condition && !TryAppend(conditions, opcode)) return COND_SUPPRESS;

    // Suppression wins wherever it stands; otherwise the outermost condition that holds.
    CONDITION_STATE state = COND_NONE;
    for (const Opcode* enclosing : conditions) {
        if (!Holds(enclosing, control)) continue;
        if (StateWhenTrue(enclosing) == COND_SUPPRESS) return COND_SUPPRESS;
        if (state == COND_NONE) state = StateWhenTrue(enclosing);
    }
    return state;
}

CONDITION_STATE GetControlConditionState(const CONTROL_INFO& control) {
    if ((control.flags & CONTROL_FLAG_VALUE_EXPRESSIONS) != 0 && control.question != nullptr)
        RunValueExpressions(control);
    CONDITION_STATE state = COND_NONE;
    if (control.AccessClass() != 0) {
        state = StateOfAccessClass(control.AccessClass());
    } else {
        const Opcode* opcode = control.IsValidityCheck() ? FindValidityOpcode(control) : control.question;
        state = GetOpcodeConditionState(control, control.condition, opcode);
    }
    // A question whose value could not be read cannot be edited from a value nobody knows.
    const bool unknown =
        IsQuestionOpcode(control.question) && HasStorage(control) && IsUnreadableVariable(control.variableIndex);
    return state == COND_NONE && unknown ? COND_GRAYOUT : state;
}

bool CheckInconsistentIf(uint32_t pageIndex) {
    return ShowFirstFailedCheck(pageIndex, CONTROL_TYPE_INCONSISTENT_IF, COND_INCONSISTENT, STR_INCONSISTENCY_TITLE);
}

bool CheckNoSubmitIf() {
    for (uint32_t pageIndex = 0; pageIndex < PageCount(); ++pageIndex) {
        if (IsPagePresent(*PageAt(pageIndex)) &&
            ShowFirstFailedCheck(pageIndex, CONTROL_TYPE_NO_SUBMIT_IF, COND_NO_SUBMIT, STR_SUBMIT_ERROR_TITLE)) {
            return true;
        }
    }
    return false;
}

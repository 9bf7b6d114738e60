#include "engine/core/forms/form_parser.h"

#include <optional>

#include "engine/core/forms/form_tree.h"
#include "engine/core/forms/question_parser.h"
#include "engine/core/forms/table_editing.h"
#include "platform/runtime/fallible.h"

namespace {

// An action under a SUPPRESS_IF that compares with this value is polled as often as the page allows.
constexpr uint16_t kPolledActionValue = 11;

// Nothing for an opcode that makes no control.
std::optional<CONTROL_TYPE> ControlTypeOf(const Opcode* opcode) {
    switch (opcode->OpCode) {
    case EFI_IFR_SUBTITLE_OP: return CONTROL_TYPE_SUBTITLE;
    case EFI_IFR_TEXT_OP: return CONTROL_TYPE_TEXT;
    case EFI_IFR_ONE_OF_OP: return CONTROL_TYPE_POPUP_SELECT;
    case EFI_IFR_CHECKBOX_OP: return GetCheckBoxType(opcode);
    case EFI_IFR_NUMERIC_OP: return CONTROL_TYPE_NUMERIC;
    case EFI_IFR_PASSWORD_OP: return CONTROL_TYPE_PASSWORD;
    case EFI_IFR_ACTION_OP: return CONTROL_TYPE_ACTION;
    case EFI_IFR_RESET_BUTTON_OP: return CONTROL_TYPE_RESET_BUTTON;
    case EFI_IFR_REF_OP: return CONTROL_TYPE_SUBMENU;
    case EFI_IFR_NO_SUBMIT_IF_OP: return CONTROL_TYPE_NO_SUBMIT_IF;
    case EFI_IFR_INCONSISTENT_IF_OP: return CONTROL_TYPE_INCONSISTENT_IF;
    case EFI_IFR_RULE_OP: return CONTROL_TYPE_RULE;
    case EFI_IFR_DATE_OP: return CONTROL_TYPE_DATE;
    case EFI_IFR_TIME_OP: return CONTROL_TYPE_TIME;
    case EFI_IFR_STRING_OP: return CONTROL_TYPE_STRING;
    case EFI_IFR_ORDERED_LIST_OP: return CONTROL_TYPE_ORDERED_LIST;
    case EFI_IFR_LOCKED_OP:
    case EFI_IFR_MODAL_TAG_OP: return CONTROL_TYPE_NONE;
    default: return std::nullopt;
    }
}

void ReadFormMapTitle(const Opcode* map, PAGE_INFO& page) {
    const std::span methods(reinterpret_cast<const EFI_IFR_FORM_MAP_METHOD*>(&OpcodeAs<EFI_IFR_FORM_MAP>(map) + 1),
                            (map->Length - sizeof(EFI_IFR_FORM_MAP)) / sizeof(EFI_IFR_FORM_MAP_METHOD));
    page.title = methods.front().MethodTitle;
    for (const EFI_IFR_FORM_MAP_METHOD& method : methods) {
        if (method.MethodIdentifier.Get() != EFI_HII_STANDARD_FORM_GUID) continue;
        page.title = method.MethodTitle;
        page.flags |= PAGE_FLAG_STANDARD_MAP;
        return;
    }
}

class FormParser {
public:
    FormParser(ParsedForm& form, VarStoreMap& varStores) : form_(form), varStores_(varStores) {}

    // Makes the controls of a form. `outerCondition` is the condition around the whole form, or null.
    void ParseFormBody(const Opcode* form, const Opcode* outerCondition);

private:
    // What an opcode inherits from those before it in its form or question.
    struct Place {
        const Opcode* condition = nullptr;
        bool locked = false;
    };

    // Makes the controls of the opcodes in the scope of a form, or of a question that holds validity checks.
    void ParseFormControls(const Opcode* head, const Opcode* outerCondition);
    // False when memory ran short, which ends the form.
    bool AddControl(const Opcode* opcode, CONTROL_TYPE type, const Place& place);
    const Opcode* StepOverScope(const Opcode* head);
    void AddValidityChecks(const Opcode* question, const Opcode* condition);
    void NoteSuppressIf(const Opcode* opcode);

    ParsedForm& form_;
    VarStoreMap& varStores_;
    uint16_t opcodesInScopes_ = 0;
    uint16_t lastSuppressValue_ = kNoCompareValue;
    bool outOfMemory_ = false;
};

void FormParser::ParseFormBody(const Opcode* form, const Opcode* outerCondition) {
    if (outerCondition != nullptr) NoteSuppressIf(outerCondition);
    ParseFormControls(form, outerCondition);
}

void FormParser::ParseFormControls(const Opcode* head, const Opcode* outerCondition) {
    if (!head->Scope) return;

    Place place{.condition = outerCondition};
    size_t conditionDepth = 0;  // Of the outermost condition that opened in here; 0 when none is open.
    size_t depth = 1;
    for (const Opcode* opcode = NextOpcode(head); depth > 0 && !outOfMemory_;) {
        if (opcode->OpCode == EFI_IFR_END_OP) {
            if (depth-- == conditionDepth) {
                conditionDepth = 0;
                place.condition = nullptr;
            }
            opcode = NextOpcode(opcode);
            continue;
        }

        const auto type = ControlTypeOf(opcode);
        // The rest of a form whose control cannot be stored is left out.
        if (type && !AddControl(opcode, *type, place)) {
            outOfMemory_ = true;
            return;
        }
        if (IsVarStoreOpcode(opcode)) varStores_.AddVarStore(opcode);
        if (opcode->OpCode == EFI_IFR_LOCKED_OP) place.locked = true;
        if (opcode->OpCode == EFI_IFR_MODAL_TAG_OP) form_.page.flags |= PAGE_FLAG_MODAL;
        NoteSuppressIf(opcode);

        // A subtitle's scope holds the controls that stand under it.
        if (type && *type != CONTROL_TYPE_SUBTITLE) {
            if (IsFormOpcode(head) && IsQuestionOpcode(opcode)) AddValidityChecks(opcode, place.condition);
            opcode = StepOverScope(opcode);
            continue;
        }
        depth += opcode->Scope;
        if (opcode->Scope && IsConditionOpcode(opcode) && place.condition == nullptr) {
            place.condition = opcode;
            conditionDepth = depth;
        }
        opcode = NextOpcode(opcode);
    }
}

bool FormParser::AddControl(const Opcode* opcode, CONTROL_TYPE type, const Place& place) {
    CONTROL_INFO control{};
    control.hiiHandle = form_.page.hiiHandle;
    control.type = type;
    control.destinationPageIndex = kNoPage;
    control.flags = CONTROL_FLAG_ACTIVE | (place.locked ? CONTROL_FLAG_READ_ONLY : 0);
    control.opcodeKey = opcodesInScopes_;
    control.question = opcode;
    control.condition = place.condition;
    control.help = GetHelpToken(opcode);
    control.prompt = GetPromptToken(opcode);

    switch (opcode->OpCode) {
    case EFI_IFR_SUBTITLE_OP:
    case EFI_IFR_TEXT_OP: control.prompt = OpcodeAs<EFI_IFR_STATEMENT_HEADER>(opcode).Prompt; break;
    case EFI_IFR_RESET_BUTTON_OP: control.questionId = OpcodeAs<EFI_IFR_RESET_BUTTON>(opcode).DefaultId; break;
    case EFI_IFR_RULE_OP:
        control.questionId = OpcodeAs<EFI_IFR_RULE>(opcode).RuleId;
        control.condition = NextOpcode(opcode);
        break;
    case EFI_IFR_NO_SUBMIT_IF_OP:
    case EFI_IFR_INCONSISTENT_IF_OP:
        control.question = nullptr;
        if (control.condition == nullptr) control.condition = opcode;
        break;
    case EFI_IFR_ACTION_OP:
        if (place.condition != nullptr && place.condition->OpCode == EFI_IFR_SUPPRESS_IF_OP &&
            lastSuppressValue_ == kPolledActionValue) {
            SetRefreshPeriod(control, 1);
        }
        break;
    default: break;
    }

    const bool onStandardMap = (form_.page.flags & PAGE_FLAG_STANDARD_MAP) != 0;
    CONTROL_INFO* record =
        IsQuestionOpcode(opcode) ? ParseQuestion(control, varStores_, onStandardMap) : ReuseOrAppendControl(control);
    if (record != nullptr) record->SetValidityOpcode(opcode);
    return record != nullptr && TryAppend(form_.controls, record);
}

const Opcode* FormParser::StepOverScope(const Opcode* head) {
    const Opcode* end = SkipScope(head);
    for (const Opcode* opcode = NextOpcode(head); opcode != end; opcode = NextOpcode(opcode)) {
        ++opcodesInScopes_;
        NoteSuppressIf(opcode);
    }
    return end;
}

// The scope is parsed once for each kind of check in it, so a question with both kinds gets each check twice. The
// checks stand under the conditions of their question: a hidden or greyed question's checks do not hold up a save.
void FormParser::AddValidityChecks(const Opcode* question, const Opcode* condition) {
    const uint16_t opcodesBefore = opcodesInScopes_;
    const uint16_t suppressValueBefore = lastSuppressValue_;
    for (const uint8_t kind : {EFI_IFR_INCONSISTENT_IF_OP, EFI_IFR_NO_SUBMIT_IF_OP}) {
        if (FindInScope(question, kind) != nullptr) ParseFormControls(question, condition);
    }
    lastSuppressValue_ = suppressValueBefore;
    opcodesInScopes_ = opcodesBefore;
}

void FormParser::NoteSuppressIf(const Opcode* opcode) {
    if (opcode->OpCode == EFI_IFR_SUPPRESS_IF_OP) lastSuppressValue_ = GetSuppressIfCompareValue(opcode, opcode);
}

}  // namespace

ParsedForm ParseForm(const Opcode* form, const Opcode* outerCondition, EFI_HII_HANDLE handle, VarStoreMap& varStores) {
    ParsedForm parsed;
    parsed.page.hiiHandle = handle;
    parsed.page.formId = FormIdOf(form);
    parsed.page.title = GetTitleToken(form);
    if (form->OpCode == EFI_IFR_FORM_MAP_OP) ReadFormMapTitle(form, parsed.page);
    FormParser(parsed, varStores).ParseFormBody(form, outerCondition);
    return parsed;
}

#include "gui/setup/popups/change_list.h"

#include <algorithm>

#include "engine/core/conditions.h"
#include "engine/core/hii_strings.h"
#include "engine/core/opcodes.h"
#include "engine/core/questions.h"
#include "engine/core/setup_tables.h"
#include "engine/core/support.h"
#include "engine/core/variable_cache.h"
#include "gui/setup/forms/question_values.h"
#include "platform/runtime/print.h"
#include "platform/uefi/private/form_ids.h"
#include "platform/uefi/private/special_control.h"

namespace {

// The processor vendor's settings, which are listed with the board's own.
constexpr EFI_GUID kProcessorFormSetGuid = "B04535E3-3004-4946-9EB7-149428983053"_guid;
constexpr uint16_t kProcessorRootForm = 0x7000;
constexpr size_t kLongestLine = 99;

VariableCache gSetupEntrySnapshot;

bool IsListed(const PAGE_INFO& page) {
    if (!IsPagePresent(page) || page.formId == 0) return false;
    if ((page.flags & PAGE_FLAG_DYNAMIC) != 0 && page.formId != kProcessorRootForm) return false;
    const EFI_GUID& formSet = FormSetOfPage(page).guid;
    if (formSet != SetupFormSetGuid && formSet != kProcessorFormSetGuid) return false;
    return std::ranges::find(kFormsWithoutSummary, page.formId) == std::end(kFormsWithoutSummary);
}

bool IsListed(const CONTROL_INFO& control) {
    const bool hasValue = control.type == CONTROL_TYPE_POPUP_SELECT || control.type == CONTROL_TYPE_CHECKBOX ||
                          control.type == CONTROL_TYPE_NUMERIC || control.type == CONTROL_TYPE_STRING;
    if (!hasValue || GetSpecialControlValue(control) != kNotSpecial) return false;
    const CONDITION_STATE condition = GetControlConditionState(control);
    return condition == COND_NONE || condition == COND_GRAYOUT;
}

std::u16string Trimmed(std::u16string text) {
    text.erase(text.find_last_not_of(u' ') + 1);
    return text.erase(0, text.find_first_not_of(u' '));
}

std::u16string OptionText(const CONTROL_INFO& control, uint64_t value) {
    const OptionList list = GetOptionList(control);
    if (list.tokens.empty()) return {};
    const auto found = std::ranges::find(list.values, value);
    return HiiText(list.hiiHandle, list.tokens[found == list.values.end() ? 0 : found - list.values.begin()]);
}

std::u16string ValueText(const CONTROL_INFO& control, const ValueBytes& value) {
    if (control.type == CONTROL_TYPE_STRING) return StripEscapeSequences(ValueAsText(value));
    if (control.type != CONTROL_TYPE_NUMERIC)
        return StripEscapeSequences(OptionText(control, ValueAs<uint64_t>(value)));
    if (GetDisplayFlags(control) == DISPLAY_HEX) return Format(u"%x", ValueAs<uint64_t>(value));
    std::u16string text;
    FormatValue(value, text, GetQuestionValueType(control), GetDisplayFlags(control));
    return text;
}

std::optional<std::u16string> DescribeChange(const CONTROL_INFO& control) {
    const std::optional<ValueBytes> now = ReadQuestionBytes(control);
    if (!now) return std::nullopt;
    ValueBytes before(now->size());
    AccessVariableCache(CacheAccess::kRead, gSetupEntrySnapshot, control.variableIndex, GetVarStoreOffset(control),
                        before.size(), before.data());
    if (before == *now) return std::nullopt;

    const std::u16string oldText = ValueText(control, before);
    const std::u16string newText = ValueText(control, *now);
    if (oldText == newText) return std::nullopt;
    return Format(u"%s [%s]->[%s]", Trimmed(GetPromptText(control)), oldText, newText).substr(0, kLongestLine);
}

}  // namespace

void ExtendSetupEntrySnapshot() {
    for (size_t i = gSetupEntrySnapshot.size(); i < gVariableCache.size(); ++i) {
        gSetupEntrySnapshot.push_back(gVariableCache[i]);
    }
}

std::vector<std::u16string> BuildChangeList() {
    ExtendSetupEntrySnapshot();
    std::vector<std::u16string> lines;
    for (const PAGE_INFO* page : Pages()) {
        if (!IsListed(*page)) continue;
        for (const CONTROL_INFO* control : PageControls(page->pageIndex)) {
            if (!IsListed(*control)) continue;
            std::optional<std::u16string> line = DescribeChange(*control);
            if (line && std::ranges::find(lines, *line) == lines.end()) lines.push_back(std::move(*line));
        }
    }
    return lines;
}

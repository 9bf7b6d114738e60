#include "gui/setup/popups/change_list.h"

#include <algorithm>

#include "engine/core/opcodes.h"
#include "engine/core/questions.h"
#include "engine/core/setup_tables.h"
#include "engine/core/variable_cache.h"
#include "gui/setup/forms/question_values.h"
#include "gui/setup/forms/setting_texts.h"
#include "platform/runtime/print.h"
#include "platform/uefi/private/form_ids.h"

namespace {

VariableCache gSetupEntrySnapshot;

// Every form that setup shows counts, other drivers' too, since their varstores are saved with the rest.
bool IsListed(const PAGE_INFO& page) {
    if (!IsPagePresent(page) || page.formId == 0) return false;
    if (FormSetOfPage(page).guid != SetupFormSetGuid) return true;
    return std::ranges::find(kFormsWithoutSummary, page.formId) == std::end(kFormsWithoutSummary);
}

std::optional<std::u16string> DescribeChange(const CONTROL_INFO& control) {
    // A question without a varstore saves nothing: its driver has acted on it already.
    if (!HasStorage(control)) return std::nullopt;
    const std::optional<ValueBytes> now = ReadQuestionBytes(control);
    if (!now) return std::nullopt;
    ValueBytes before(now->size());
    AccessVariableCache(CacheAccess::kRead, gSetupEntrySnapshot, control.variableIndex, GetVarStoreOffset(control),
                        before.size(), before.data());
    if (before == *now) return std::nullopt;

    const std::u16string oldText = SettingValueText(control, before);
    const std::u16string newText = SettingValueText(control, *now);
    if (oldText == newText) return std::nullopt;
    return Format(u"%s [%s]->[%s]", SettingPrompt(control), oldText, newText).substr(0, kLongestSettingLine);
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
            if (!IsListedSetting(*control)) continue;
            std::optional<std::u16string> line = DescribeChange(*control);
            if (line && std::ranges::find(lines, *line) == lines.end()) lines.push_back(std::move(*line));
        }
    }
    return lines;
}

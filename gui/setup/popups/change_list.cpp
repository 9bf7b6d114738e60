#include "gui/setup/popups/change_list.h"

#include <algorithm>

#include "engine/core/conditions.h"
#include "engine/core/hii_protocols.h"
#include "engine/core/hii_strings.h"
#include "engine/core/opcodes.h"
#include "engine/core/questions.h"
#include "engine/core/setup_data.h"
#include "engine/core/setup_tables.h"
#include "engine/core/variable_cache.h"
#include "gui/setup/forms/question_values.h"
#include "gui/setup/forms/setting_texts.h"
#include "platform/runtime/print.h"
#include "platform/uefi/private/form_ids.h"
#include "platform/uefi/private/variable_indexes.h"

namespace {

VariableCache gSetupEntrySnapshot;

// Every form that setup shows counts, other drivers' too, since their varstores are saved with the rest.
bool IsListed(const PAGE_INFO& page) {
    if (!IsPagePresent(page) || page.formId == 0) return false;
    if (FormSetOfPage(page).guid != SetupFormSetGuid) return true;
    return std::ranges::find(kFormsWithoutSummary, page.formId) == std::end(kFormsWithoutSummary);
}

struct ChangedValue {
    ValueBytes before, now;
};

std::optional<ChangedValue> ReadChange(const CONTROL_INFO& control) {
    // A question without a varstore saves nothing: its driver has acted on it already.
    if (!HasStorage(control)) return std::nullopt;
    std::optional<ValueBytes> now = ReadQuestionBytes(control);
    if (!now) return std::nullopt;
    ValueBytes before(now->size());
    AccessVariableCache(CacheAccess::kRead, gSetupEntrySnapshot, control.variableIndex, GetVarStoreOffset(control),
                        before.size(), before.data());
    if (before == *now) return std::nullopt;
    return ChangedValue{std::move(before), std::move(*now)};
}

std::optional<std::u16string> DescribeSettingChange(const CONTROL_INFO& control) {
    const std::optional<ChangedValue> change = ReadChange(control);
    if (!change) return std::nullopt;
    const std::u16string oldText = SettingValueText(control, change->before);
    const std::u16string newText = SettingValueText(control, change->now);
    if (oldText == newText) return std::nullopt;
    return Format(u"%s [%s]->[%s]", SettingPrompt(control), oldText, newText).substr(0, kLongestSettingLine);
}

// A password set or cleared waits in the cache for the save like any setting, so it is listed, by its prompt alone.
// A drive's password is not: the drive took it at once.
std::optional<std::u16string> DescribePasswordChange(const CONTROL_INFO& control) {
    if (control.variableIndex == kHddSecurityVariable) return std::nullopt;
    const CONDITION_STATE condition = GetControlConditionState(control);
    if (condition != COND_NONE && condition != COND_GRAYOUT) return std::nullopt;
    if (!ReadChange(control)) return std::nullopt;
    return SettingPrompt(control).substr(0, kLongestSettingLine);
}

std::optional<std::u16string> DescribeChange(const CONTROL_INFO& control) {
    if (control.type == CONTROL_TYPE_PASSWORD) return DescribePasswordChange(control);
    return IsListedSetting(control) ? DescribeSettingChange(control) : std::nullopt;
}

// The lines of one form set of one driver, or of all of the board's own. Two network cards may publish the very same
// forms, so the lines of another driver's form set follow its title and, where it has one, its device.
struct FormSetChanges {
    bool isOwn;
    EFI_HII_HANDLE hiiHandle;
    uint16_t formSetIndex;
    std::vector<std::u16string> lines;
};

std::u16string FormSetHeading(const PAGE_INFO& page) {
    uint16_t title = 0, help = 0;
    std::u16string heading;
    if (!EFI_ERROR(GetFormSetTitleHelp(page.hiiHandle, title, help, &FormSetOfPage(page).guid)) && title != 0) {
        heading = HiiText(page.hiiHandle, title);
    }
    if (const std::u16string device = HandleDevicePathText(page.hiiHandle); !device.empty()) {
        heading += (heading.empty() ? u"(" : u" (") + device + u")";
    }
    return heading.substr(0, kLongestSettingLine);
}

FormSetChanges& GroupOf(std::vector<FormSetChanges>& groups, const PAGE_INFO& page) {
    const bool isOwn = FormSetOfPage(page).guid == SetupFormSetGuid;
    const auto found = std::ranges::find_if(groups, [&](const FormSetChanges& group) {
        return isOwn ? group.isOwn : group.hiiHandle == page.hiiHandle && group.formSetIndex == page.formSetIndex;
    });
    if (found != groups.end()) return *found;
    groups.push_back({isOwn, page.hiiHandle, page.formSetIndex, {}});
    if (!isOwn) groups.back().lines.push_back(FormSetHeading(page));
    return groups.back();
}

}  // namespace

void ExtendSetupEntrySnapshot() {
    for (size_t i = gSetupEntrySnapshot.size(); i < gVariableCache.size(); ++i) {
        gSetupEntrySnapshot.push_back(gVariableCache[i]);
    }
}

std::vector<std::u16string> BuildChangeList() {
    ExtendSetupEntrySnapshot();
    std::vector<FormSetChanges> groups;
    for (const PAGE_INFO* page : Pages()) {
        if (!IsListed(*page)) continue;
        for (const CONTROL_INFO* control : PageControls(page->pageIndex)) {
            std::optional<std::u16string> line = DescribeChange(*control);
            if (!line) continue;
            // The same setting may stand on two pages.
            std::vector<std::u16string>& lines = GroupOf(groups, *page).lines;
            if (std::ranges::find(lines, *line) == lines.end()) lines.push_back(std::move(*line));
        }
    }
    std::vector<std::u16string> lines;
    for (FormSetChanges& group : groups) std::ranges::move(group.lines, std::back_inserter(lines));
    return lines;
}

#include "gui/setup/tools/settings_text.h"

#include <algorithm>

#include "engine/core/setup_tables.h"
#include "gui/setup/forms/question_values.h"
#include "gui/setup/forms/setting_texts.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/form_ids.h"

namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr char16_t kLineEnd[] = u"\r\n";

bool IsListed(const PAGE_INFO& page) {
    return IsPagePresent(page) && page.formId != 0 && (page.flags & PAGE_FLAG_DYNAMIC) == 0 &&
           FormSetOfPage(page).guid == SetupFormSetGuid && std::ranges::count(kFormsWithoutSummary, page.formId) == 0 &&
           std::ranges::count(kFormsWithoutSettingsText, page.formId) == 0;
}

std::u16string SettingLine(const CONTROL_INFO& control) {
    const std::u16string value = SettingValueText(control, ReadQuestionBytes(control).value_or(ValueBytes{}));
    return Format(u"%s [%s]", SettingPrompt(control), value).substr(0, kLongestSettingLine);
}

}  // namespace

std::u16string BuildSettingsText() {
    std::u16string lines;
    for (const PAGE_INFO* page : Pages()) {
        if (!IsListed(*page)) continue;
        for (const CONTROL_INFO* control : PageControls(page->pageIndex)) {
            if (IsListedSetting(*control)) lines += SettingLine(*control) + kLineEnd;
        }
    }
    if (lines.empty()) return {};
    EFI_TIME now{};
    gRT->GetTime(&now, nullptr);
    return kByteOrderMark + TimeStampLine(now) + kLineEnd + lines;
}

#include "gui/setup/popups/language_popup.h"

#include "engine/boot/languages.h"
#include "engine/core/hii_strings.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/items/tooltip.h"
#include "gui/setup/session/setup_language.h"
#include "gui/setup/theme.h"
#include "resources/string_ids.h"

namespace {

enum : uint32_t { kRoot = 1, kPanel, kList };

constexpr int32_t kGapBelowLabel = 3;

GUI_PAGE gLanguagePopup;

void OnLanguageChosen(GUI_ITEM& list) {
    SetSetupLanguage(static_cast<size_t>(list.own.number));
    ReturnToCurrentPage();
}

void OpenLanguagePopup(GUI_ITEM& label) {
    gLanguagePopup.Build({
        {kRoot, kNoKey, Popup()},
        {kPanel, kRoot, Group(), Size(250, 300)},
        {kList,
         kPanel,
         ListBox().OnActivate(OnLanguageChosen),
         {Size(250, 300), PopupListLook(), {PROP_CLOSE_ON_OUTSIDE_RELEASE, true}}},
    });
    std::vector<std::u16string> names;
    for (const SetupLanguage& language : gLanguages) names.push_back(language.displayName);
    SetItemLines(gLanguagePopup[kList], std::move(names), CurrentLanguageIndex());
    ShowPage(gLanguagePopup);

    CView* panel = gLanguagePopup[kPanel].view;
    panel->SetX(label.view->GetAbsX());
    panel->SetY(label.view->GetAbsY() + label.view->GetHeight() + kGapBelowLabel);
}

void OnLanguageLabelHover(GUI_ITEM&, bool entered) {
    entered ? ShowTooltipWhereItFits(SetupText(STR_LANGUAGE_TIP)) : HideTooltip();
}

}  // namespace

Item LanguageLabel() {
    return IconLink(PICTURE_LANGUAGE, STR_LANGUAGE_LINK, OpenLanguagePopup).OnHover(OnLanguageLabelHover);
}

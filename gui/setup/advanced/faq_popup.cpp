#include "gui/setup/advanced/faq_popup.h"

#include "gui/setup/items/page_display.h"
#include "gui/setup/theme.h"
#include "resources/string_ids.h"

namespace {

enum : uint32_t { kRoot = 1 };

GUI_PAGE gFaqPopup;

// The card takes no input, so it lies over the page without being shown as a page itself.
void ShowFaqPopup() {
    gFaqPopup.Build({
        {kRoot, kNoKey, Popup(), {Box(700, 609, 300, 100), BackColor(0xFFFFFFFF)}},
        {kNoKey, kRoot, Picture(PICTURE_FAQ), Box(10, 10, 81, 81)},
        {kNoKey, kRoot, Line(STR_FAQ_HINT), {Box(101, 10, 190, 81), FontSize(12), TextColor(kBlack)}},
    });
    CreateItemWidgets(gFaqPopup.Root());
    RefreshTree(gFaqPopup.Root());
}

// A label that loses the focus reports that as the pointer leaving, too.
void OnFaqLabelHover(GUI_ITEM&, bool entered) { entered ? ShowFaqPopup() : gFaqPopup.Free(); }

}  // namespace

Item FaqLabel() { return Link(STR_FAQ_LINK, ShowFaqPopup).OnHover(OnFaqLabelHover); }

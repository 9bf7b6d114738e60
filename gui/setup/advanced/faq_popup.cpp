#include "gui/setup/advanced/faq_popup.h"

#include <iterator>

#include "gui/setup/items/page_display.h"
#include "gui/setup/theme.h"
#include "gui/toolkit/view.h"
#include "resources/string_ids.h"

namespace {

// The card's keys follow one another from the first key of its mode.
enum : uint32_t { kCardOffset = 0, kPictureOffset, kTextOffset };
constexpr uint32_t kFirstKeys[] = {0xB07E, 0x702F};

// Opaque: through a translucent card the labels beneath would run into its text.
constexpr uint32_t kCardColor = 0xFFFFFFFF;

GUI_PAGE gFaqPopups[std::size(kFirstKeys)];

GUI_PAGE& PopupOf(const GUI_ITEM& label) { return gFaqPopups[label.own.tag]; }

// The card takes no input, so it lies over the page without being shown as a page itself, and the focus stays where
// it was.
void ShowFaqCard(GUI_ITEM& label) {
    const auto card = static_cast<FAQ_CARD>(label.own.tag);
    GUI_PAGE& popup = gFaqPopups[card];
    if (!popup.IsBuilt()) BuildFaqPopup(card);
    CreateItemWidgets(popup.Root());
    RefreshTree(popup.Root());
    popup.Root().view->BringToFront();
}

void HideFaqCard(GUI_ITEM& label) {
    GUI_PAGE& popup = PopupOf(label);
    if (popup.IsBuilt()) DetachWidgets(popup.Root());
}

// A label that loses the focus reports that as the pointer leaving, too.
void OnFaqLabelHover(GUI_ITEM& label, bool entered) { entered ? ShowFaqCard(label) : HideFaqCard(label); }

}  // namespace

void BuildFaqPopup(FAQ_CARD card) {
    const uint32_t first = kFirstKeys[card];
    gFaqPopups[card].Build({
        {first + kCardOffset, kNoKey, Popup(), {Box(700, 609, 300, 100), BackColor(kCardColor)}},
        {first + kPictureOffset, first, Picture(PICTURE_FAQ), Box(10, 10, 81, 81)},
        {first + kTextOffset, first, Text(STR_FAQ_HINT), {At(101, 10), Width(190), FontSize(12), TextColor(kBlack)}},
    });
}

Item FaqLabel(FAQ_CARD card) { return Link(STR_FAQ_LINK, ShowFaqCard).Tag(card).OnHover(OnFaqLabelHover); }

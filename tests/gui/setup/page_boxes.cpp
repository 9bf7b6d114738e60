#include "tests/gui/setup/page_boxes.h"

#include <array>

#include "gui/setup/items/page_display.h"
#include "gui/toolkit/text_view.h"
#include "tests/sim/screen_text.h"

namespace {

bool Contains(const CView& box, const CView& view) {
    constexpr int32_t kSlack = 1;
    return view.GetAbsX() >= box.GetAbsX() - kSlack && view.GetAbsY() >= box.GetAbsY() - kSlack &&
           view.GetAbsX() + view.GetWidth() <= box.GetAbsX() + box.GetWidth() + kSlack &&
           view.GetAbsY() + view.GetHeight() <= box.GetAbsY() + box.GetHeight() + kSlack;
}

void CollectOutside(const CView& box, const CView& view, std::vector<std::string>& outside) {
    if (!view.IsVisible()) return;
    const CTextView* text = view.GetTextView();
    if (text && !text->GetPlainText().empty() && !Contains(box, view)) {
        outside.push_back(sim::ToUtf8(text->GetPlainText()));
    }
    for (const CView* child = view.GetFirstChild(); child; child = child->GetNextSibling()) {
        CollectOutside(box, *child, outside);
    }
}

}  // namespace

void ExpectShownPageBoxes(sim::Machine& machine, std::span<const PlacedBox> boxes) {
    for (const PlacedBox& box : boxes) {
        const auto shown = machine.Call([&box] {
            const GUI_ITEM* item = FindItemByKey(gShownPage->Root(), box.key);
            const CView* view = item ? item->view : nullptr;
            return view ? std::array{view->GetX(), view->GetY(), view->GetWidth(), view->GetHeight()}
                        : std::array{-1, -1, -1, -1};
        });
        const std::array wanted{box.x, box.y, box.width, box.height};
        for (size_t i = 0; i < wanted.size() - (box.height == 0); ++i) {
            EXPECT_NEAR(shown[i], wanted[i], 1) << std::hex << "item 0x" << box.key << std::dec << ", value " << i;
        }
    }
}

std::vector<std::string> TextsOutsideTheirItems(GUI_ITEM& page) {
    std::vector<std::string> outside;
    ForEachItem(page, [&outside](const GUI_ITEM& item) {
        if (item.view) CollectOutside(*item.view, *item.view, outside);
    });
    return outside;
}

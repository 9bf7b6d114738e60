/*
 * Compares the views of a setup page with tables of expected boxes and looks, and finds texts that
 * leave their items. Table rows are matched to items by key, and a mismatch is a non-fatal
 * failure, so one run reports the remaining rows too. The checks for the shown page run those for
 * a given page through machine.Call on gShownPage. The run over the languages restarts the machine
 * for each screen and language, then joins two text checks: the simulator's list of cut texts and
 * the walk over the page's views.
 */
#include "tests/gui/setup/page_boxes.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <initializer_list>

#include "gui/setup/items/page_display.h"
#include "gui/setup/items/page_table.h"
#include "gui/toolkit/application.h"
#include "gui/toolkit/properties.h"
#include "gui/toolkit/text_view.h"
#include "platform/build_settings.h"
#include "tests/sim/screen_text.h"

namespace {

// A rectangle on the screen.
struct Area {
    int32_t left, top, right, bottom;
};

Area AreaOf(const CView& view) {
    return {view.GetAbsX(), view.GetAbsY(), view.GetAbsX() + view.GetWidth(), view.GetAbsY() + view.GetHeight()};
}

bool Contains(const Area& box, const Area& area) {
    // One pixel over an edge passes: in a box that ends at 100, a text may end at 101 but not at
    // 102.
    constexpr int32_t kSlack = 1;
    return area.left >= box.left - kSlack && area.top >= box.top - kSlack && area.right <= box.right + kSlack &&
           area.bottom <= box.bottom + kSlack;
}

// The comparisons are strict, so areas that share just an edge do not meet: 0 to 10 and 10 to 20
// have no pixel in common.
bool Meets(const Area& one, const Area& other) {
    return one.left < other.right && other.left < one.right && one.top < other.bottom && other.top < one.bottom;
}

Area Within(const Area& one, const Area& other) {
    return {std::max(one.left, other.left), std::max(one.top, other.top), std::min(one.right, other.right),
            std::min(one.bottom, other.bottom)};
}

// `sight` is what the views that clip their children leave of the box: a text wholly outside it is scrolled away,
// not cut.
void CollectOutside(const Area& box, const CView& view, const Area& sight, std::vector<std::string>& outside) {
    // Returning here drops the children too, so nothing below a hidden or fully transparent view
    // is reported.
    if (!view.IsVisible() || view.GetAlpha() == 0) return;
    const Area area = AreaOf(view);
    const CTextView* text = view.GetTextView();
    if (text && !text->GetPlainText().empty() && Meets(area, sight) && !Contains(box, area)) {
        outside.push_back(sim::ToUtf8(text->GetPlainText()));
    }
    // A clipping view narrows the sight for its children alone; its own text was tested against
    // the sight it was given, and its siblings keep that one.
    const Area inner = view.GetClipChildren() ? Within(sight, area) : sight;
    for (const CView* child = view.GetFirstChild(); child; child = child->GetNextSibling()) {
        CollectOutside(box, *child, inner, outside);
    }
}

// The last value that the item's properties give, as later ones override earlier ones.
const PROPERTY_NODE* LastProperty(const GUI_ITEM& item, std::initializer_list<uint32_t> ids) {
    const PROPERTY_NODE* found = nullptr;
    for (const PROPERTY_NODE& property : item.properties) {
        // The ids rank equally and position decides: an image id followed by an icon id yields the
        // icon's node.
        if (std::ranges::find(ids, property.id) != ids.end()) found = &property;
    }
    return found;
}

// Reads the item's properties, not what the view has drawn. A missing picture or colour counts as
// 0, so a row that expects picture 0 passes for an item without one, while a missing picture file
// fails.
void ExpectLook(const GUI_ITEM& item, const PlacedBox& box) {
    if (box.picture != kAnyPicture) {
        const PROPERTY_NODE* picture = LastProperty(item, {PROP_IMAGE_ID, PROP_ICON_ID});
        EXPECT_EQ(picture ? picture->U16() : 0u, box.picture) << std::hex << "item 0x" << box.key << ", picture";
    }
    if (box.textColor != kAnyColor) {
        const PROPERTY_NODE* color = LastProperty(item, {PROP_FORE_COLOR});
        EXPECT_EQ(color ? color->U32() : 0u, box.textColor) << std::hex << "item 0x" << box.key << ", text colour";
    }
    if (box.pictureFile) {
        const PROPERTY_NODE* file = LastProperty(item, {PROP_IMAGE_FILE});
        EXPECT_TRUE(file && file->Guid() == *box.pictureFile) << std::hex << "item 0x" << box.key << ", picture file";
    }
}

// A view that is visible itself may stand in a hidden container.
bool IsOnScreen(const CView& view) {
    for (const CView* at = &view; at; at = at->GetParent()) {
        if (!at->IsVisible()) return false;
    }
    return true;
}

}  // namespace

void ExpectPageBoxes(const GUI_PAGE& page, std::span<const PlacedBox> boxes) {
    for (const PlacedBox& box : boxes) {
        const GUI_ITEM* item = FindItemByKey(page.Root(), box.key);
        if (!item || !item->view) {
            ADD_FAILURE() << std::hex << "the page shows no item 0x" << box.key;
            continue;
        }
        const CView& view = *item->view;
        // Takes the table's value beside the scaled one because kFits has to be recognised before
        // scaling; its scaled value is passed along but not read.
        const auto expectSide = [&box](const char* side, int32_t shown, int32_t wanted, int32_t scaled) {
            if (wanted == kFits) {
                EXPECT_GT(shown, 0) << std::hex << "item 0x" << box.key << ", " << side;
            } else {
                EXPECT_NEAR(shown, scaled, 1) << std::hex << "item 0x" << box.key << ", " << side;
            }
        };
        if (box.x != kLaidOut) {
            EXPECT_NEAR(view.GetX(), ScaleX(box.x), 1) << std::hex << "item 0x" << box.key << ", x";
        }
        if (box.y != kLaidOut) {
            EXPECT_NEAR(view.GetY(), ScaleY(box.y), 1) << std::hex << "item 0x" << box.key << ", y";
        }
        expectSide("width", view.GetWidth(), box.width, ScaleX(box.width));
        expectSide("height", view.GetHeight(), box.height, ScaleY(box.height));
        if (box.parent != kAnyParent) {
            EXPECT_EQ(item->parent ? item->parent->key : kNoKey, box.parent) << std::hex << "item 0x" << box.key;
        }
        ExpectLook(*item, box);
    }
}

// The lambda copies the span, not the rows, so the table has to live until Call is done. A page
// must be on the screen, as gShownPage is dereferenced.
void ExpectShownPageBoxes(sim::Machine& machine, std::span<const PlacedBox> boxes) {
    machine.Call([boxes] { ExpectPageBoxes(*gShownPage, boxes); });
}

void ExpectPageLooks(const GUI_PAGE& page, std::span<const BoxLook> looks) {
    for (const BoxLook& look : looks) {
        const GUI_ITEM* item = FindItemByKey(page.Root(), look.key);
        if (!item || !item->widget) {
            ADD_FAILURE() << std::hex << "the page shows no control 0x" << look.key;
            continue;
        }
        const CControl& control = *item->widget;
        // Slots that a table leaves out are 0, so a row such as {.back = {0xFF000000}} checks the
        // back colour of look 0 and nothing else.
        for (size_t state = 0; state < LOOK_COUNT; ++state) {
            const auto expect = [&](const char* what, uint32_t shown, uint32_t wanted) {
                if (wanted != 0) {
                    EXPECT_EQ(shown, wanted)
                        << std::hex << "item 0x" << look.key << ", " << what << " of look " << state;
                }
            };
            expect("text", control.textColors[state], look.text[state]);
            expect("frame", control.frameColors[state], look.frame[state]);
            expect("fill", control.fillColors[state], look.fill[state]);
            expect("back", control.backColors[state], look.back[state]);
            expect("picture", control.pictures[state].id, look.pictures[state]);
        }
        if (look.shadow) {
            EXPECT_EQ(item->view->GetShadow(), *look.shadow) << std::hex << "item 0x" << look.key;
        }
    }
}

void ExpectShownPageLooks(sim::Machine& machine, std::span<const BoxLook> looks) {
    machine.Call([looks] { ExpectPageLooks(*gShownPage, looks); });
}

std::vector<std::string> TextsOutsideTheirItems(GUI_ITEM& page) {
    std::vector<std::string> outside;
    ForEachItem(page, [&outside](const GUI_ITEM& item) {
        // The walk starts with unlimited sight, so clipping counts from the item's own view
        // downwards, not from its ancestors. Where one item's view lies inside another's, a text
        // is held against both boxes and can be listed twice.
        constexpr Area kEverywhere{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
        if (item.view && IsOnScreen(*item.view)) CollectOutside(AreaOf(*item.view), *item.view, kEverywhere, outside);
    });
    return outside;
}

void ExpectWholeTextsEverywhere(sim::Machine& machine, const std::function<void(const TextCase&)>& prepare,
                                const std::function<void(const TextCase&)>& show) {
    using namespace std::chrono_literals;
    for (const sim::Point screen : kTableScreens) {
        UseScreen(machine, screen);
        for (const std::string_view code :
             {"en-US", "fr-FR", "de-DE", "es-ES", "ru-RU", "zh-cht", "chs", "ja-JP", "ko-KR"}) {
            // The quote opened here is closed by the messages below, which read like: de-DE at
            // 1024: "Text" runs out of its box.
            const TextCase at{screen, code, std::string(code) + " at " + std::to_string(screen.x) + ": \""};
            // One past the end takes in the terminating zero of the literal, so en-US is stored as
            // 6 bytes.
            machine.nvram.Set(u"PlatformLang", EFI_GLOBAL_VARIABLE, sim::Bytes(code.begin(), code.end() + 1));
            // The machine already has its screen and language but has not started, so what
            // `prepare` stores is there when the firmware starts.
            prepare(at);
            machine.PowerOn();
            machine.Press(Key::Delete);
            // A fatal failure returns from this function, dropping the remaining languages and
            // screens, but the calling test goes on.
            ASSERT_TRUE(machine.WaitFor("Pinset(F3)", 10s)) << at.where;
            machine.Settle();
            show(at);
            for (const sim::ShownText& cut : sim::CutTexts()) {
                ADD_FAILURE() << at.where << cut.text << "\" is cut short at " << cut.left << "," << cut.top;
            }
            for (const std::string& text : machine.Call([] { return TextsOutsideTheirItems(gShownPage->Root()); })) {
                ADD_FAILURE() << at.where << text << "\" runs out of its box";
            }
        }
    }
}

std::vector<PlacedBox> WithBoardLogo(std::span<const PlacedBox> boxes, uint32_t logoKey) {
    std::vector<PlacedBox> placed(boxes.begin(), boxes.end());
    for (PlacedBox& box : placed) {
        if (box.key == logoKey) {
            // Rebuilding the row keeps the key and the parent; the picture, text colour and
            // picture file fall back to their defaults and are no longer checked for the logo.
            box = {logoKey, kFrameLogoBox[0], kFrameLogoBox[1], kFrameLogoBox[2], kFrameLogoBox[3], box.parent};
        }
    }
    return placed;
}

void UseScreen(sim::Machine& machine, sim::Point screen) {
    machine.display.modes = {{static_cast<uint32_t>(screen.x), static_cast<uint32_t>(screen.y)}};
    machine.display.startMode = 0;
}

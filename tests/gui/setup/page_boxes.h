// Holds a page on the screen against its table: where each keyed item stands, and whether its texts stay inside it.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/setup/items/page_display.h"
#include "gui/toolkit/control.h"
#include "tests/sim/machine.h"

// A side that follows the item's content: a text is as high as its lines, a list as its rows.
constexpr int32_t kFits = -1;
// A place that the parent's layout gives, after the scaled sizes of the items before it.
constexpr int32_t kLaidOut = INT32_MIN;
// For a box whose table leaves its parent unsaid, and for a picture or a colour that it leaves open.
constexpr uint32_t kAnyParent = UINT32_MAX;
constexpr uint32_t kAnyPicture = UINT32_MAX;
constexpr uint32_t kAnyColor = 0;

// Where an item stands within its parent on a screen of 1024 x 768, as the page's table gives it, and what it shows.
struct PlacedBox {
    uint32_t key;
    int32_t x, y, width, height;
    uint32_t parent = kAnyParent;    // kNoKey for the root
    uint32_t picture = kAnyPicture;  // its picture or icon in the board's image set
    uint32_t textColor = kAnyColor;
    const EFI_GUID* pictureFile = nullptr;  // a picture of its own file in the firmware volume
};

// The two screens that every page is held on: the one that the tables are drawn for, and a wide one.
inline constexpr sim::Point kTableScreens[] = {{1024, 768}, {1920, 1080}};

// The table with the logo's box where the build settings put it: the tables hold the reference board's.
std::vector<PlacedBox> WithBoardLogo(std::span<const PlacedBox> boxes, uint32_t logoKey);

// The only screen that the machine offers from its next start.
void UseScreen(sim::Machine& machine, sim::Point screen);

// Every box of the page within one pixel of its place, each value scaled to the screen as the page scales it, with
// the picture and the text colour that the box names.
// To be called on the firmware's side.
void ExpectPageBoxes(const GUI_PAGE& page, std::span<const PlacedBox> boxes);
// The same for the page on the screen.
void ExpectShownPageBoxes(sim::Machine& machine, std::span<const PlacedBox> boxes);

// How an item looks in each of its DISPLAY_STATEs, as the page's table gives it: its colours, its pictures (ids of
// the default image set) and whether a shadow is drawn under it. A slot of 0 is not checked.
struct BoxLook {
    uint32_t key;
    PerLook<uint32_t> text{}, frame{}, fill{}, back{};
    PerLook<uint16_t> pictures{};
    std::optional<bool> shadow{};
};
void ExpectPageLooks(const GUI_PAGE& page, std::span<const BoxLook> looks);
void ExpectShownPageLooks(sim::Machine& machine, std::span<const BoxLook> looks);

// Texts that run out of the box of the item that shows them, which need not clip them. Those that a scrolling list
// has moved wholly out of sight are not counted; one that it shows in part is.
std::vector<std::string> TextsOutsideTheirItems(GUI_ITEM& page);

// What a case of ExpectWholeTextsEverywhere is: the screen, the language and a name for its failures.
struct TextCase {
    sim::Point screen;
    std::string_view language;
    std::string where;
};

// For each language of the driver, at 1024 x 768 and at 1920 x 1080: `prepare` sets the machine up, which is then
// powered on and enters setup; `show` opens the page; every text on it that is cut short or runs out of its item fails.
void ExpectWholeTextsEverywhere(sim::Machine& machine, const std::function<void(const TextCase&)>& prepare,
                                const std::function<void(const TextCase&)>& show);

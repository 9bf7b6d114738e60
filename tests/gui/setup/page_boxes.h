// Holds a page on the screen against its table: where each keyed item stands, and whether its texts stay inside it.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tests/sim/machine.h"

struct GUI_ITEM;

// On a screen of 1024 x 768, within the item's parent.
struct PlacedBox {
    uint32_t key;
    int32_t x, y, width, height;  // a height of 0 follows the item's content
};

// Every box of the page on the screen within one pixel of its place.
void ExpectShownPageBoxes(sim::Machine& machine, std::span<const PlacedBox> boxes);

// Texts that run out of the box of the item that shows them, which need not clip them.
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

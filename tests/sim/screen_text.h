// Reads the graphical screen the way a person does, by walking the toolkit's view tree.
#pragma once

#include <optional>

#include "tests/sim/devices/display.h"

namespace sim {

struct ShownText {
    std::string text;              // UTF-8, without colour escapes.
    int left, top, right, bottom;  // What is left of its view after clipping.
    Point Center() const { return {(left + right) / 2, (top + bottom) / 2}; }
};

// The texts of all visible views, from the bottom-most to the top-most.
std::vector<ShownText> GraphicalTexts();
// The texts that their own views cut short: a line that runs past the view's width, or more lines than its height
// holds.
std::vector<ShownText> CutTexts();
// Where a text is drawn as one line, whether or not the views around it let all of it be seen.
std::optional<ShownText> FindDrawnText(std::string_view text);
// The top-most that equals `text`, or else the top-most that contains it.
std::optional<ShownText> FindGraphicalText(std::string_view text);

}  // namespace sim

// The layout of the text pages.
#pragma once

#include <array>

#include "platform/uefi/uefi.h"

enum FRAME_KIND : uint32_t {
    FRAME_KIND_MAIN = 0,
    FRAME_KIND_TITLE = 1,
    FRAME_KIND_HELP = 2,
    FRAME_KIND_NAVIGATION = 3,
    FRAME_KIND_MENU = 4,
    FRAME_KIND_VERSION = 5,
};

// One area of a text page.
struct FRAME_INFO {
    FRAME_KIND kind;
    uint8_t width;
    uint8_t height;
    uint8_t column;
    uint8_t row;
    uint8_t foreground;
    uint8_t background;
};

// The frames of every page, in the order of drawing.
using FrameLayout = std::array<FRAME_INFO, 6>;
extern const FrameLayout* gFrameLayout;

// Controls start this far right of their frame's edge.
constexpr size_t gControlIndent = 2;
// Kept free between a wrapped prompt and its value.
constexpr size_t gPromptMargin = 2;
// A control's value starts this far right of its prompt.
extern size_t gPromptColumnWidth;

// Selects the text mode and the layout that fits it. Returns the status of SetTextMode.
EFI_STATUS SetTextLayout();

// The POST message area: the scrolling part of the text screen below the logo.
#pragma once

#include <string_view>

#include "platform/uefi/uefi.h"

struct POST_MESSAGE_AREA {
    size_t left = 0;
    size_t top = 0;
    size_t right = 80;   // the first column right of the area
    size_t bottom = 24;  // the area's last row
    size_t cursorColumn = 0;
    size_t cursorRow = 0;
    bool isSetUp = false;  // until then text is kept in the screen buffer and not flushed
};

extern POST_MESSAGE_AREA gPostMessageArea;
extern uint8_t gPostTextAttribute;

// With `newLine` the text wraps inside the area and the cursor ends on a fresh line; without, the text goes on from
// the cursor over the whole width.
EFI_STATUS PrintPostMessage(std::u16string_view text, bool newLine);
void ScrollPostMessages();
// The first call moves the lines printed so far down to the new top. Every call shows them.
void SetPostMessageTop(size_t top);
// Repacks the lines printed so far for a narrower console. The caller then sets the screen size.
void ShrinkScreenWidth(size_t columns);

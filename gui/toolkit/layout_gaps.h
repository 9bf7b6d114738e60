// The margins around a layout's items and the spacing between them, in screen pixels.
#pragma once

#include <cstdint>

struct LAYOUT_GAPS {
    int32_t marginX = 0;
    int32_t marginY = 0;
    int32_t spacingX = 0;
    int32_t spacingY = 0;
};

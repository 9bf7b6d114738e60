// The board's fonts' glyphs of the first screens, rendered when the driver was built.
#pragma once

#include "platform/graphics/prerendered_glyphs.h"

extern const PrerenderedFace kRegularFontGlyphs;
// The East Asian characters of the Japanese texts.
extern const PrerenderedFace kEastAsianFontGlyphs;

// The board's regular font's glyphs of the first screens, rendered when the driver was built.
#pragma once

#include "platform/graphics/prerendered_glyphs.h"

extern const PrerenderedFace kRegularFontGlyphs;

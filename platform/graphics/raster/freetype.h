// The FreeType instance that fonts and outlines share.
#pragma once

#include <ft2build.h>

#include <freetype/freetype.h>
#include <freetype/ftoutln.h>
#include <freetype/ftstroke.h>

// FreeType measures in 1/64 pixel.
constexpr int32_t kSubpixels = 64;

// Started on first use. Null when memory is short; FreeType's functions refuse a null instance.
inline FT_Library FreeTypeLibrary() {
    static FT_Library library = nullptr;
    if (library == nullptr && FT_Init_FreeType(&library) != 0) library = nullptr;
    return library;
}

// The table of loaded fonts, from which text views choose by the GUID of the font's file.
#pragma once

#include <optional>

#include "platform/runtime/pool.h"
#include "platform/uefi/uefi.h"

class SkTypeface;
struct PrerenderedFace;

// Appends a TrueType font to the table, which keeps its bytes. False when the data is not a font. Glyphs rendered
// at build time are drawn from `prerendered` if it was rendered from this data.
bool AddGuiFont(const EFI_GUID& fileGuid, PoolBuffer data, const PrerenderedFace* prerendered = nullptr);

// Reads the bytes of a font file.
using FontReader = PoolBuffer (*)(const EFI_GUID& fileGuid);

// Appends the font of a file, which `read` gives when a character is first looked up in it. False when memory is
// short; a font that cannot be read then draws nothing, as though it had never been added.
bool AddDeferredGuiFont(const EFI_GUID& fileGuid, FontReader read);

// Empties the table and frees the fonts.
void ReleaseGuiFonts();

// The font of that file, else the first one; null (the built-in font) when the table is empty.
SkTypeface* FindGuiTypeface(const std::optional<EFI_GUID>& fileGuid);

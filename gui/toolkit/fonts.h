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
// The FontFingerprint() of the file that the reader would read, from as few of its bytes as can be read. One that
// can only be read whole may be left in `read`, which the font keeps rather than reading it again.
using FontFingerprinter = std::optional<uint64_t> (*)(const EFI_GUID& fileGuid, PoolBuffer& read);

// Appends the font of a file, which `read` gives when a character is first looked up in it, unless the glyph is in
// `prerendered` and `fingerprint` shows the table to be this file's. False when memory is short; a font that cannot
// be read then draws nothing, as though it had never been added.
bool AddDeferredGuiFont(const EFI_GUID& fileGuid, FontReader read, const PrerenderedFace* prerendered = nullptr,
                        FontFingerprinter fingerprint = nullptr);

// Empties the table and frees the fonts.
void ReleaseGuiFonts();

// The font of that file, else the first one; null (the built-in font) when the table is empty.
SkTypeface* FindGuiTypeface(const std::optional<EFI_GUID>& fileGuid);

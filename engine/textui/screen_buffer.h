// The image of the text screen. Everything is drawn into it first; a flush sends the console only what changed.
#pragma once

#include <array>
#include <memory>

#include "platform/uefi/uefi.h"

constexpr size_t kMaxScreenColumns = 100;
constexpr size_t kMaxScreenRows = 31;
// The size that every console has.
constexpr size_t kBasicScreenColumns = 80;
constexpr size_t kBasicScreenRows = 24;
// Light grey on black.
constexpr uint8_t kPlainAttribute = 0x07;

// Cells are numbered row by row at the current width. A wide glyph stands in the first of its two cells.
struct SCREEN_BUFFER {
    static constexpr size_t kCells = kMaxScreenColumns * kMaxScreenRows;
    static constexpr uint32_t kActiveMagic = 0x54434153;  // "SACT"
    static constexpr uint32_t kSavedMagic = 0x56415353;   // "SSAV"

    uint32_t magic = 0;
    std::array<uint8_t, kCells> attributes{};
    std::array<char16_t, kCells> characters{};
};

// Replaces both buffers by fresh ones. Nothing may be drawn before this has succeeded once.
EFI_STATUS AllocScreenBuffers();
SCREEN_BUFFER& ActiveScreen();
// What the console is known to show.
const SCREEN_BUFFER& ShadowScreen();
// Zeroes the shadow, so that the next flush writes its rows whatever they held.
void ForgetShadowScreen();

// The size that the engine draws for: 100 x 31 at load, and never more.
size_t ScreenColumns();
size_t ScreenRows();
void SetScreenSize(size_t columns, size_t rows);

// Blanks the active buffer.
void ResetScreenBuffer();
// Blanks the active buffer and the console, hides the cursor and marks every row dirty.
void ClearTextScreen();

// Drawing does not mark rows: whoever draws adds them, then flushes.
void AddDirtyRow(size_t row);
void AddDirtyRows(size_t first, size_t last);
void AddAllRowsDirty();
void FlushScreen();

// Null when memory is short.
std::unique_ptr<SCREEN_BUFFER> SaveScreen();
// Puts a copy made by SaveScreen back and rewrites the whole console. Null does nothing.
void RestoreScreen(std::unique_ptr<SCREEN_BUFFER> copy);
// The same without writing, for a caller who has put the picture back through the graphics output.
void AssumeScreenRestored(std::unique_ptr<SCREEN_BUFFER> copy);

// Flushes the row and leaves the console's cursor visible in the cell.
void ShowCursorAt(size_t row, size_t column);
// Selects the console mode of the engine's size; without one, mode 0 and 80 x 24.
EFI_STATUS SetTextMode();
// Fills the graphics screen with black.
void ClearGraphicsScreen();

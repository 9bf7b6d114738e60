#include "engine/textui/screen_buffer.h"

#include <algorithm>
#include <new>
#include <optional>

#include "engine/boot/post/post_screen.h"
#include "engine/textui/drawing.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/services.h"
#include "platform/uefi/protocols/graphics_output.h"
#include "platform/uefi/protocols/hii_font.h"
#include "platform/uefi/protocols/text_output.h"

namespace {

constexpr size_t kNoRow = 0xFFFF;
// Rewriting up to this many unchanged cells costs less than another call to the console.
constexpr size_t kShortRun = 10;
// A wide glyph takes two cells, the second left for it.
constexpr uint8_t kWideGlyphCells = 2;

std::unique_ptr<SCREEN_BUFFER> gActive;
std::unique_ptr<SCREEN_BUFFER> gShadow;
size_t gColumns = kMaxScreenColumns;
size_t gRows = kMaxScreenRows;
size_t gFirstDirtyRow = kNoRow;
size_t gLastDirtyRow = 0;

size_t NextGlyph(size_t cell) { return cell + (IsWideGlyph(gActive->characters[cell]) ? kWideGlyphCells : 1); }

// Where each glyph of one row ends, measured the first time it is asked: a flush steps through a row up to three
// times, and each measure asks the font.
class RowGlyphs {
public:
    explicit RowGlyphs(size_t row) : begin_(row * gColumns) {}

    size_t Next(size_t cell) {
        uint8_t& cells = cells_[cell - begin_];
        if (cells == kUnmeasured) cells = IsWideGlyph(gActive->characters[cell]) ? kWideGlyphCells : 1;
        return cell + cells;
    }

private:
    static constexpr uint8_t kUnmeasured = 0;

    size_t begin_;
    std::array<uint8_t, kMaxScreenColumns> cells_{};
};

template <typename Cells>
bool Unchanged(Cells SCREEN_BUFFER::*cells, size_t begin, size_t end) {
    const auto* active = ((*gActive).*cells).data();
    return std::equal(active + begin, active + end, ((*gShadow).*cells).data() + begin);
}

// Cells [begin, end) of one row and one attribute.
struct Run {
    size_t begin;
    size_t end;
    bool needsWriting = true;
};

// Where the glyph that changed in `cell` ends, with any half of an old wide glyph that it would leave behind.
size_t EndOfChange(RowGlyphs& glyphs, size_t cell, size_t runEnd) {
    const size_t end = glyphs.Next(cell);
    const bool splitsOldGlyph = end <= runEnd && IsWideGlyph(gShadow->characters[end - 1]);
    return std::min(splitsOldGlyph && end < runEnd ? glyphs.Next(end) : end, runEnd);
}

// The next stretch to write or to skip. A long run gives up its unchanged head and tail.
Run NextRun(RowGlyphs& glyphs, size_t begin, size_t rowEnd) {
    size_t end = begin;
    while (end < rowEnd && gActive->attributes[end] == gActive->attributes[begin]) end = glyphs.Next(end);
    end = std::min(end, rowEnd);
    if (end - begin <= kShortRun || !Unchanged(&SCREEN_BUFFER::attributes, begin, end)) return {begin, end};

    std::optional<size_t> first;
    size_t last = begin;
    for (size_t cell = begin; cell < end; cell = glyphs.Next(cell)) {
        if (gActive->characters[cell] == gShadow->characters[cell]) continue;
        first = first.value_or(cell);
        last = cell;
    }
    if (!first) return {begin, end, false};
    if (*first - begin > kShortRun) return {begin, *first, false};
    const size_t changeEnd = EndOfChange(glyphs, last, end);
    return {begin, end - changeEnd > kShortRun ? changeEnd : end};
}

// A run of a row with a width mark before each change of glyph width, and a closing narrow mark.
constexpr size_t kLineBufferLength = 2 * kMaxScreenColumns + 2;

// Sets attribute and cursor only when they differ from what this flush has left behind. Its line buffer is reserved
// by the caller, so that writing takes no memory.
class ConsoleWriter {
public:
    explicit ConsoleWriter(std::u16string& line) : line_(line) {}

    void WriteRow(size_t row) {
        const size_t begin = row * gColumns;
        const size_t end = begin + gColumns;
        if (Unchanged(&SCREEN_BUFFER::attributes, begin, end) && Unchanged(&SCREEN_BUFFER::characters, begin, end))
            return;
        console_->EnableCursor(console_, false);
        console_->SetCursorPosition(console_, 0, row);
        // Writing the bottom right cell would scroll the console.
        const size_t writableEnd = row == gRows - 1 ? end - 1 : end;
        RowGlyphs glyphs(row);
        for (size_t cell = begin; cell < writableEnd;) {
            const Run run = NextRun(glyphs, cell, writableEnd);
            if (run.needsWriting) Write(glyphs, run);
            cell = run.end;
        }
    }

private:
    void Write(RowGlyphs& glyphs, const Run& run) {
        line_.clear();
        bool wide = false;
        size_t cell = run.begin;
        for (size_t next; cell < run.end; cell = next) {
            next = glyphs.Next(cell);
            if ((next - cell == kWideGlyphCells) != wide) line_ += (wide = !wide) ? WIDE_CHAR : NARROW_CHAR;
            line_ += gActive->characters[cell];
        }
        if (wide) line_ += NARROW_CHAR;

        const uint8_t attribute = gActive->attributes[run.begin];
        if (attribute_ != attribute) console_->SetAttribute(console_, attribute);
        if (cursor_ != run.begin) console_->SetCursorPosition(console_, run.begin % gColumns, run.begin / gColumns);
        console_->OutputString(console_, line_.c_str());
        attribute_ = attribute;
        cursor_ = cell == run.end ? cell : kUnknown;
    }

    static constexpr size_t kUnknown = SIZE_MAX;

    std::u16string& line_;
    EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* console_ = gST->ConOut;
    size_t attribute_ = kUnknown;
    size_t cursor_ = kUnknown;
};

// A timer's notification may take a box down, which flushes too: it has to wait until this flush is done.
class FlushLevel {
public:
    FlushLevel() : previous_(gBS->RaiseTPL(TPL_HIGH_LEVEL)) { gBS->RestoreTPL(std::max(previous_, TPL_CALLBACK)); }
    FlushLevel(const FlushLevel&) = delete;
    FlushLevel& operator=(const FlushLevel&) = delete;
    ~FlushLevel() { gBS->RestoreTPL(previous_); }

private:
    EFI_TPL previous_;
};

// Without memory for a line buffer every cell goes out on its own. The rows stay dirty, so that the next flush
// writes them again the usual way.
void FlushScreenByCell(size_t firstRow, size_t lastRow) {
    EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* console = gST->ConOut;
    console->EnableCursor(console, false);
    console->SetCursorPosition(console, 0, firstRow);
    std::optional<uint8_t> attribute;
    // As in the usual flush, the bottom right cell stays unwritten: writing it would scroll the console.
    const size_t end = std::min((lastRow + 1) * gColumns, gColumns * gRows - 1);
    for (size_t cell = firstRow * gColumns; cell < end; cell = NextGlyph(cell)) {
        if (attribute != gActive->attributes[cell]) {
            attribute = gActive->attributes[cell];
            console->SetAttribute(console, *attribute);
        }
        const char16_t character = gActive->characters[cell];
        const bool wide = IsWideGlyph(character);
        const char16_t glyph[] = {wide ? WIDE_CHAR : NARROW_CHAR, character, NARROW_CHAR, u'\0'};
        console->SetCursorPosition(console, cell % gColumns, cell / gColumns);
        console->OutputString(console, wide ? glyph : glyph + 1);
    }
}

std::optional<size_t> FindModeOfScreenSize(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* console) {
    for (int32_t i = 0; i < console->Mode->MaxMode; ++i) {
        const auto mode = static_cast<size_t>(i);
        size_t columns = 0;
        size_t rows = 0;
        if (!EFI_ERROR(console->QueryMode(console, mode, &columns, &rows)) && columns == gColumns && rows == gRows)
            return mode;
    }
    return std::nullopt;
}

}  // namespace

EFI_STATUS AllocScreenBuffers() {
    // The old buffers stay in use when there is no memory for new ones.
    std::unique_ptr<SCREEN_BUFFER> shadow(new (std::nothrow) SCREEN_BUFFER);
    std::unique_ptr<SCREEN_BUFFER> active(new (std::nothrow) SCREEN_BUFFER);
    if (!shadow || !active) return EFI_OUT_OF_RESOURCES;
    gShadow = std::move(shadow);
    gActive = std::move(active);
    ResetScreenBuffer();
    return EFI_SUCCESS;
}

SCREEN_BUFFER& ActiveScreen() { return *gActive; }

const SCREEN_BUFFER& ShadowScreen() { return *gShadow; }

void ForgetShadowScreen() {
    gShadow->attributes.fill(0);
    gShadow->characters.fill(0);
}

size_t ScreenColumns() { return gColumns; }

size_t ScreenRows() { return gRows; }

void SetScreenSize(size_t columns, size_t rows) {
    gColumns = std::clamp<size_t>(columns, 1, kMaxScreenColumns);
    gRows = std::clamp<size_t>(rows, 1, kMaxScreenRows);
}

void ResetScreenBuffer() {
    gActive->magic = SCREEN_BUFFER::kActiveMagic;
    gActive->attributes.fill(kPlainAttribute);
    gActive->characters.fill(u' ');
}

void ClearTextScreen() {
    ResetScreenBuffer();
    if (EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* console = gST->ConOut) {
        console->EnableCursor(console, false);
        console->SetAttribute(console, kPlainAttribute);
        console->ClearScreen(console);
        // Otherwise a box that is shown again would be taken for still being there.
        *gShadow = *gActive;
    }
    AddAllRowsDirty();
}

void AddDirtyRow(size_t row) {
    gFirstDirtyRow = std::min(gFirstDirtyRow, row);
    gLastDirtyRow = std::max(gLastDirtyRow, row);
}

void AddDirtyRows(size_t first, size_t last) {
    AddDirtyRow(first);
    AddDirtyRow(last);
}

void AddAllRowsDirty() { AddDirtyRows(0, gRows - 1); }

void FlushScreen() {
    if (gFirstDirtyRow >= gRows || gST->ConOut == nullptr) return;
    const FlushLevel level;
    const size_t endRow = std::min(gLastDirtyRow, gRows - 1) + 1;
    std::u16string line;
    if (!TryReserve(line, kLineBufferLength)) return FlushScreenByCell(gFirstDirtyRow, endRow - 1);
    ConsoleWriter writer(line);
    for (size_t row = gFirstDirtyRow; row < endRow; ++row) writer.WriteRow(row);

    const size_t begin = gFirstDirtyRow * gColumns;
    const size_t count = endRow * gColumns - begin;
    std::copy_n(&gActive->attributes[begin], count, &gShadow->attributes[begin]);
    std::copy_n(&gActive->characters[begin], count, &gShadow->characters[begin]);
    gFirstDirtyRow = kNoRow;
    gLastDirtyRow = 0;
}

std::unique_ptr<SCREEN_BUFFER> SaveScreen() {
    std::unique_ptr<SCREEN_BUFFER> copy(new (std::nothrow) SCREEN_BUFFER(*gActive));
    if (copy) copy->magic = SCREEN_BUFFER::kSavedMagic;
    return copy;
}

void RestoreScreen(std::unique_ptr<SCREEN_BUFFER> copy) {
    if (!copy || copy->magic != SCREEN_BUFFER::kSavedMagic) return;
    *gActive = *copy;
    gActive->magic = SCREEN_BUFFER::kActiveMagic;
    ForgetShadowScreen();
    AddAllRowsDirty();
    FlushScreen();
}

void AssumeScreenRestored(std::unique_ptr<SCREEN_BUFFER> copy) {
    if (!copy) return ForgetShadowScreen();
    copy->magic = SCREEN_BUFFER::kActiveMagic;
    *gActive = *gShadow = *copy;
}

void ShowCursorAt(size_t row, size_t column) {
    AddDirtyRow(row);
    FlushScreen();
    if (EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* console = gST->ConOut) {
        console->SetCursorPosition(console, column, row);
        console->EnableCursor(console, true);
    }
}

EFI_STATUS SetTextMode() {
    EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* console = gST->ConOut;
    if (console == nullptr) return EFI_SUCCESS;
    console->Reset(console, false);
    ForgetShadowScreen();
    const std::optional<size_t> mode = FindModeOfScreenSize(console);
    if (mode && !EFI_ERROR(console->SetMode(console, *mode))) return EFI_SUCCESS;
    SetScreenSize(kBasicScreenColumns, kBasicScreenRows);
    return console->SetMode(console, 0);
}

void ClearGraphicsScreen() {
    if (gPostGop == nullptr) return;
    EFI_GRAPHICS_OUTPUT_BLT_PIXEL black{};
    const auto* mode = gPostGop->Mode->Info;
    gPostGop->Blt(gPostGop, &black, EfiBltVideoFill, 0, 0, 0, 0, mode->HorizontalResolution, mode->VerticalResolution,
                  0);
    // The console's text went with the picture.
    ForgetShadowScreen();
}

/*
 * Keeps the text screen as one row-major array of cells and serves Simple Text Output from it.
 * PowerOn chooses the mode, sizes the cells and publishes one protocol as both standard output and
 * standard error. Output then goes through Put and LineFeed, which write, wrap and scroll, while
 * tests read the cells back as UTF-8 or look at the recorded calls. Clearing also blanks Display,
 * and visible changes are reported to Processor as progress.
 */
#include "tests/sim/devices/console.h"

#include <algorithm>

#include "tests/sim/devices/display.h"
#include "tests/sim/firmware/handles.h"
#include "tests/sim/firmware/hii_font.h"
#include "tests/sim/processor.h"

namespace sim {
namespace {

constexpr uint8_t kDefaultAttribute = 0x07;
constexpr size_t kHighestAttribute = 0x7F;

}  // namespace

void Console::PowerOn(EFI_SYSTEM_TABLE& system) {
    calls.clear();
    state_ = {};
    wide_ = false;
    state_.MaxMode = static_cast<int32_t>(modes.size());
    // A start mode past the end falls back to the last one: 3 becomes 1 when a test leaves two
    // modes. It must be set before the cells are sized, since CurrentSize reads it.
    state_.Mode = std::min(startMode, state_.MaxMode - 1);
    state_.Attribute = kDefaultAttribute;
    cells_.assign(CurrentSize().columns * CurrentSize().rows, {});

    protocol_.Reset = kMember<&Console::Reset>;
    protocol_.OutputString = kMember<&Console::OutputString>;
    protocol_.TestString = kSucceeds;
    protocol_.QueryMode = kMember<&Console::QueryMode>;
    protocol_.SetMode = kMember<&Console::SetMode>;
    protocol_.SetAttribute = kMember<&Console::SetAttribute>;
    protocol_.ClearScreen = kMember<&Console::ClearScreen>;
    protocol_.SetCursorPosition = kMember<&Console::SetCursorPosition>;
    protocol_.EnableCursor = kMember<&Console::EnableCursor>;
    protocol_.Mode = &state_;
    system.ConOut = system.StdErr = &protocol_;
    system.ConsoleOutHandle = system.StandardErrorHandle = Handles::Get().Install(&protocol_);
}

std::string Console::Row(size_t row) const {
    std::u16string text;
    for (size_t column = 0; column < CurrentSize().columns; ++column) {
        // The 0 in the second half of a wide character is skipped, so the character appears once
        // in the text.
        if (const char16_t character = At(column, row).character) text += character;
    }
    // On a blank row the search gives npos, and npos + 1 is 0, which leaves an empty string.
    return ToUtf8(text.substr(0, text.find_last_not_of(u' ') + 1));
}

std::string Console::Text() const {
    std::string text;
    for (size_t row = 0; !cells_.empty() && row < CurrentSize().rows; ++row) text += Row(row) + "\n";
    return text.substr(0, text.find_last_not_of('\n') + 1);
}

std::optional<Console::Position> Console::Find(std::string_view text) const {
    for (size_t row = 0; !cells_.empty() && row < CurrentSize().rows; ++row) {
        // Row drops trailing blanks; the padding lets a search text that ends in blanks still
        // match at the end of a row.
        const std::string line = Row(row) + std::string(text.size(), ' ');
        const size_t found = line.find(text);
        if (found == line.npos) continue;
        const std::u16string before = ToUtf16(line.substr(0, found));
        // The match is a byte offset, but the caller needs a cell column. After two wide
        // characters and a narrow one that is 3 + 2 = 5.
        return Position{before.size() + std::ranges::count_if(before, IsWide), row};
    }
    return std::nullopt;
}

size_t Console::CountCalls(std::string_view prefix) const {
    return std::ranges::count_if(calls, [&](const std::string& call) { return call.starts_with(prefix); });
}

void Console::Clear() {
    // Blank cells take the current attribute, so the attribute has to be set before clearing to
    // colour the background.
    cells_.assign(CurrentSize().columns * CurrentSize().rows, {u' ', static_cast<uint8_t>(state_.Attribute)});
    state_.CursorColumn = state_.CursorRow = 0;
    Display::Get().Blank();
    Processor::Get().NoteProgress();
}

void Console::LineFeed() {
    const auto [columns, rows] = CurrentSize();
    // The column stays as it is; only a carriage return or a wrap resets it. On the last row the
    // cursor stays put and the cells move up instead, the top row being lost.
    if (static_cast<size_t>(state_.CursorRow) + 1 < rows) {
        ++state_.CursorRow;
        return;
    }
    cells_.erase(cells_.begin(), cells_.begin() + columns);
    cells_.resize(columns * rows, {u' ', static_cast<uint8_t>(state_.Attribute)});
}

void Console::Put(char16_t character) {
    const size_t columns = CurrentSize().columns;
    const Cell written{character, static_cast<uint8_t>(state_.Attribute)};
    Cell& cell = cells_.at(state_.CursorRow * columns + state_.CursorColumn);
    // Writing what a cell already holds is no progress, so redrawing an unchanged screen does not
    // count.
    if (cell != written) Processor::Get().NoteProgress();
    cell = written;
    // Filling the last column wraps at once. In an 80 by 25 mode, a character at column 79 of row
    // 24 therefore scrolls the screen.
    if (static_cast<size_t>(++state_.CursorColumn) < columns) return;
    state_.CursorColumn = 0;
    LineFeed();
}

EFI_STATUS Console::OutputString(const char16_t* text) {
    Record([&] { return "OutputString " + ToUtf8(text); });
    for (const char16_t character : std::u16string_view(text)) {
        switch (character) {
        case u'\r': state_.CursorColumn = 0; break;
        case u'\n': LineFeed(); break;
        // Backspace moves the cursor without erasing and stops at the left edge.
        case u'\b': state_.CursorColumn = std::max(state_.CursorColumn - 1, 0); break;
        case NARROW_CHAR: wide_ = false; break;
        case WIDE_CHAR: wide_ = true; break;
        default:
            Put(character);
            // The second cell gets 0, which Row leaves out.
            if (wide_) Put(0);
        }
    }
    return EFI_SUCCESS;
}

EFI_STATUS Console::Reset(bool) {
    Record([] { return "Reset"; });
    // The mode changes before Clear, which sizes the cells by it.
    state_.Mode = 0;
    state_.Attribute = kDefaultAttribute;
    wide_ = false;
    Clear();
    return EFI_SUCCESS;
}

EFI_STATUS Console::QueryMode(size_t mode, size_t* columns, size_t* rows) {
    if (mode >= modes.size() || modes[mode].columns == 0) return EFI_UNSUPPORTED;
    *columns = modes[mode].columns;
    *rows = modes[mode].rows;
    return EFI_SUCCESS;
}

EFI_STATUS Console::SetMode(size_t mode) {
    // Recorded before the check, so that refused calls show up in the list too.
    Record([&] { return Printf("SetMode %zu", mode); });
    if (mode >= modes.size() || modes[mode].columns == 0) return EFI_UNSUPPORTED;
    state_.Mode = static_cast<int32_t>(mode);
    Clear();
    return EFI_SUCCESS;
}

EFI_STATUS Console::SetAttribute(size_t attribute) {
    Record([&] { return Printf("SetAttribute %02zX", attribute); });
    if (attribute > kHighestAttribute) return EFI_UNSUPPORTED;
    state_.Attribute = static_cast<int32_t>(attribute);
    // Wide output ends here, so a caller must send WIDE_CHAR again after a change of colour.
    wide_ = false;
    return EFI_SUCCESS;
}

EFI_STATUS Console::ClearScreen() {
    Record([] { return "ClearScreen"; });
    Clear();
    return EFI_SUCCESS;
}

EFI_STATUS Console::SetCursorPosition(size_t column, size_t row) {
    Record([&] { return Printf("SetCursorPosition %zu,%zu", column, row); });
    // A refused position leaves the cursor where it was.
    if (column >= CurrentSize().columns || row >= CurrentSize().rows) return EFI_UNSUPPORTED;
    state_.CursorColumn = static_cast<int32_t>(column);
    state_.CursorRow = static_cast<int32_t>(row);
    return EFI_SUCCESS;
}

EFI_STATUS Console::EnableCursor(bool visible) {
    Record([&] { return Printf("EnableCursor %d", visible); });
    state_.CursorVisible = visible;
    return EFI_SUCCESS;
}

}  // namespace sim

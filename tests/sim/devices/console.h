// The text console: a grid of cells behind Simple Text Output.
#pragma once

#include <optional>

#include "platform/uefi/protocols/text_output.h"
#include "tests/sim/component.h"

namespace sim {

class Console : public Component<Console> {
public:
    struct Size {
        size_t columns, rows;
    };
    // A mode of no columns is one that the console does not support.
    std::vector<Size> modes = {{80, 25}, {0, 0}, {100, 31}, {128, 40}};
    int startMode = 3;

    struct Cell {
        char16_t character = u' ';  // 0 in the second half of a wide character.
        uint8_t attribute = 0x07;
        bool operator==(const Cell&) const = default;
    };
    struct Position {
        size_t column, row;
        bool operator==(const Position&) const = default;
    };
    Size CurrentSize() const { return modes[state_.Mode]; }
    const EFI_SIMPLE_TEXT_OUTPUT_MODE& State() const { return state_; }
    Cell At(size_t column, size_t row) const { return cells_.at(row * CurrentSize().columns + column); }
    // As UTF-8, without trailing blanks.
    std::string Row(size_t row) const;
    std::string Text() const;
    std::optional<Position> Find(std::string_view text) const;

    // This boot's calls, such as "ClearScreen", "SetMode 2", "SetAttribute 1F", "SetCursorPosition 3,4",
    // "EnableCursor 0" and "OutputString Hello".
    std::vector<std::string> calls;
    size_t CountCalls(std::string_view prefix) const;
    // A fuzzer, which drops the records after every input anyway, turns them off: formatting them cost it a twentieth
    // of its runs.
    bool recordsCalls = true;

    // For the rest of the simulation.
    void PowerOn(EFI_SYSTEM_TABLE& system);
    // Graphics have replaced whatever the screen showed.
    void Cover() { cells_.assign(cells_.size(), {}); }

private:
    EFI_STATUS Reset(bool extended);
    EFI_STATUS OutputString(const char16_t* text);
    EFI_STATUS QueryMode(size_t mode, size_t* columns, size_t* rows);
    EFI_STATUS SetMode(size_t mode);
    EFI_STATUS SetAttribute(size_t attribute);
    EFI_STATUS ClearScreen();
    EFI_STATUS SetCursorPosition(size_t column, size_t row);
    EFI_STATUS EnableCursor(bool visible);
    template <typename Describe>
    void Record(Describe describe) {
        if (recordsCalls) calls.push_back(describe());
    }
    void Clear();
    void Put(char16_t character);
    void LineFeed();

    EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL protocol_{};
    EFI_SIMPLE_TEXT_OUTPUT_MODE state_{};
    // As on the platform, a character takes two cells only after WIDE_CHAR, whatever its glyph.
    bool wide_ = false;
    std::vector<Cell> cells_;
};

}  // namespace sim

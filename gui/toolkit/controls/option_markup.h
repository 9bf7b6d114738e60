// The two markups that an option's text can start with. Other drivers write these texts, so nothing is taken on trust.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// "[:C:05:FFFF0000:FF000000:Hello": length, text colour, background, text.
struct ColoredOption {
    std::u16string_view text;
    uint32_t textColor;
    uint32_t backColor;
};
std::optional<ColoredOption> ParseColoredOption(std::u16string_view option);

// "[:S:04:R....]FAIL" as the third of three options: mode, length, colour letter, text. It is no choice. Unless its
// mode is 'N' it turns the combo box into a line of status text.
struct StatusOption {
    bool active;
    std::u16string_view text;
    uint32_t color;
};
std::optional<StatusOption> FindStatusOption(std::span<const std::u16string> options);

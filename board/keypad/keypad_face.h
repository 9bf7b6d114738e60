// Where the keypad's keys lie and how they look, at any size.
#pragma once

#include <cstdint>
#include <span>

struct KeypadFace {
    // 1 on a screen of 1024 x 768.
    float scale = 1;
    // The digits of hexadecimal numbers are greyed out without this.
    bool hasLetters = false;
    // Keys go by the character that they type; 0 is none.
    char16_t hovered = 0;
    char16_t pressed = 0;

    uint32_t Width() const;
    uint32_t Height() const;
    // 0 between the keys and on one that is greyed out.
    char16_t KeyAt(uint32_t x, uint32_t y) const;
    // Width() x Height() pixels of 0xRRGGBB.
    void Draw(std::span<uint32_t> pixels) const;

    bool operator==(const KeypadFace&) const = default;
};

// Where the keypad's keys lie and how they look, at any size.
#pragma once

#include <cstdint>
#include <span>

// Numbers get a pad of digits; texts get the letters too, with what addresses and names are written with.
enum class KeypadLayout { kDigits, kText };

struct KeypadFace {
    // What the shift key types instead of a character.
    static constexpr char16_t kShift = 0x21E7;

    // 1 on a screen of 1024 x 768.
    float scale = 1;
    KeypadLayout layout = KeypadLayout::kDigits;
    // The letter keys type capitals.
    bool shifted = false;
    // Keys go by the character that they type, in lower case; 0 is none.
    char16_t hovered = 0;
    char16_t pressed = 0;

    uint32_t Width() const;
    uint32_t Height() const;
    // 0 between the keys and on one that is greyed out.
    char16_t KeyAt(uint32_t x, uint32_t y) const;
    // What a key types: its character, in capitals while shifted.
    char16_t Typed(char16_t key) const;
    // Width() x Height() pixels of 0xRRGGBB.
    void Draw(std::span<uint32_t> pixels) const;

    bool operator==(const KeypadFace&) const = default;
};

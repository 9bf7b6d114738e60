#include "board/keypad/keypad_face.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

constexpr float kColumnPitch = 33;
constexpr float kRowPitch = 31;
constexpr float kGap = 3;
constexpr float kCornerRadius = 3;
constexpr float kStrokeUnit = 1.4f;
constexpr float kStrokeRadius = 0.8f;

constexpr uint32_t kBackColor = 0x12161C;
constexpr uint32_t kKeyColor = 0x2C3540;
constexpr uint32_t kGreyedKeyColor = 0x1B2129;
constexpr uint32_t kHoveredKeyColor = 0x465261;
constexpr uint32_t kPressedKeyColor = 0x1CECFE;
constexpr uint32_t kSymbolColor = 0xFFFFFF;
constexpr uint32_t kEnterSymbolColor = 0xF2B700;
constexpr uint32_t kGreyedSymbolColor = 0x4A535E;

struct Glyph {
    char16_t character;
    // The board has no fonts of its own. Lines through points of two hexadecimal digits, x and y, around (8, 4);
    // a space lifts the pen.
    std::string_view strokes;
};

// Letters are drawn as capitals, as on the keys of a keyboard.
constexpr Glyph kGlyphs[] = {
    {u'0', "60A0B1B7A868575160"},
    {u'1', "628088 68A8"},
    {u'2', "5160A0B1B35758B8"},
    {u'3', "5160A0B1B3A474 A4B5B7A86857"},
    {u'4', "A8A0905556B6"},
    {u'5', "B05053A3B4B7A86857"},
    {u'6', "A060515768A8B7B5A454"},
    {u'7', "50B0B178"},
    {u'8', "A464535160A0B1B3A4B5B7A868575564"},
    {u'9', "B464535160A0B1B7A868"},
    {u'a', "5880B8 65A5"},
    {u'b', "A4B5B7A85850A0B1B3A454"},
    {u'c', "B1A060515768A8B7"},
    {u'd', "5090B2B6985850"},
    {u'e', "B05058B8 54A4"},
    {u'f', "B05058 54A4"},
    {u'g', "B1A060515768A8B7B585"},
    {u'h', "5058 B0B8 54B4"},
    {u'i', "60A0 8088 68A8"},
    {u'j', "60B0 A0A7986857"},
    {u'k', "5058 B055 73B8"},
    {u'l', "5058B8"},
    {u'm', "585084B0B8"},
    {u'n', "5850B8B0"},
    {u'o', "5260A0B2B6A8685652"},
    {u'p', "5850A0B1B3A454"},
    {u'q', "5260A0B2B6A8685652 96B9"},
    {u'r', "5850A0B1B3A454 84B8"},
    {u's', "B1A060515364A4B5B7A86857"},
    {u't', "50B0 8088"},
    {u'u', "505768A8B7B0"},
    {u'v', "5088B0"},
    {u'w', "506883A8B0"},
    {u'x', "50B8 B058"},
    {u'y', "5084B0 8488"},
    {u'z', "50B058B8"},
    {u'-', "54B4"},
    {u'_', "58B8"},
    {u'.', "8788"},
    {u'/', "B058"},
    {u':', "8283 8687"},
    {u'?', "5160A0B1B3A48485 8788"},
    {u'=', "53B3 55B5"},
    {u'&', "B863617090A1A256576888B5"},
    {u'%', "B058 5051 B7B8"},
    {u' ', "5657B7B6"},
    {u'\b', "2460E0E86824 82B6 B286"},
    {u'\r', "D0D535 623568"},
    {KeypadFace::kShift, "80446468A8A4C480"},
};

struct Key {
    char16_t character;
    int column;
    int row;
    int columns = 1;
};

// The letters of a hexadecimal number are greyed out here: such numbers get the keys of texts.
constexpr Key kDigitKeys[] = {
    {u'7', 0, 0}, {u'8', 1, 0}, {u'9', 2, 0}, {u'a', 3, 0},  {u'b', 4, 0},     {u'4', 0, 1}, {u'5', 1, 1},
    {u'6', 2, 1}, {u'c', 3, 1}, {u'd', 4, 1}, {u'1', 0, 2},  {u'2', 1, 2},     {u'3', 2, 2}, {u'e', 3, 2},
    {u'f', 4, 2}, {u'0', 0, 3}, {u'-', 1, 3}, {u'\b', 2, 3}, {u'\r', 3, 3, 2},
};

constexpr Key kTextKeys[] = {
    {u'1', 0, 0},
    {u'2', 1, 0},
    {u'3', 2, 0},
    {u'4', 3, 0},
    {u'5', 4, 0},
    {u'6', 5, 0},
    {u'7', 6, 0},
    {u'8', 7, 0},
    {u'9', 8, 0},
    {u'0', 9, 0},
    {u'q', 0, 1},
    {u'w', 1, 1},
    {u'e', 2, 1},
    {u'r', 3, 1},
    {u't', 4, 1},
    {u'y', 5, 1},
    {u'u', 6, 1},
    {u'i', 7, 1},
    {u'o', 8, 1},
    {u'p', 9, 1},
    {u'a', 0, 2},
    {u's', 1, 2},
    {u'd', 2, 2},
    {u'f', 3, 2},
    {u'g', 4, 2},
    {u'h', 5, 2},
    {u'j', 6, 2},
    {u'k', 7, 2},
    {u'l', 8, 2},
    {u'\b', 9, 2},
    {KeypadFace::kShift, 0, 3},
    {u'z', 1, 3},
    {u'x', 2, 3},
    {u'c', 3, 3},
    {u'v', 4, 3},
    {u'b', 5, 3},
    {u'n', 6, 3},
    {u'm', 7, 3},
    {u'.', 8, 3},
    {u'/', 9, 3},
    {u':', 0, 4},
    {u'-', 1, 4},
    {u'_', 2, 4},
    {u'?', 3, 4},
    {u'=', 4, 4},
    {u'&', 5, 4},
    {u'%', 6, 4},
    {u' ', 7, 4},
    {u'\r', 8, 4, 2},
};

struct Layout {
    std::span<const Key> keys;
    int columns;
    int rows;
};

constexpr Layout kDigitLayout = {kDigitKeys, 5, 4};
constexpr Layout kTextLayout = {kTextKeys, 10, 5};

const Layout& LayoutOf(const KeypadFace& face) {
    return face.layout == KeypadLayout::kText ? kTextLayout : kDigitLayout;
}

std::string_view StrokesOf(char16_t character) {
    const Glyph* glyph = std::ranges::find(kGlyphs, character, &Glyph::character);
    return glyph == std::end(kGlyphs) ? std::string_view() : glyph->strokes;
}

bool IsLetter(char16_t character) { return character >= u'a' && character <= u'z'; }

struct Point {
    float x;
    float y;
};

struct Box {
    Point centre;
    Point halfSize;
};

Box BoxOf(const Key& key) {
    const Point half = {(static_cast<float>(key.columns) * kColumnPitch - kGap) / 2, (kRowPitch - kGap) / 2};
    return {{kGap + static_cast<float>(key.column) * kColumnPitch + half.x,
             kGap + static_cast<float>(key.row) * kRowPitch + half.y},
            half};
}

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// The distances are negative inside a shape.
float DistanceToKey(const Key& key, Point at) {
    const Box box = BoxOf(key);
    const float x = std::abs(at.x - box.centre.x) - box.halfSize.x + kCornerRadius;
    const float y = std::abs(at.y - box.centre.y) - box.halfSize.y + kCornerRadius;
    return Length(std::max(x, 0.0f), std::max(y, 0.0f)) - kCornerRadius;
}

float DistanceToLine(Point from, Point to, Point at) {
    const Point line = {to.x - from.x, to.y - from.y};
    const Point offset = {at.x - from.x, at.y - from.y};
    const float along = (offset.x * line.x + offset.y * line.y) / (line.x * line.x + line.y * line.y);
    const float nearest = std::clamp(along, 0.0f, 1.0f);
    return Length(offset.x - nearest * line.x, offset.y - nearest * line.y);
}

Point StrokePoint(std::string_view digits) {
    const auto value = [](char digit) { return static_cast<float>(digit <= '9' ? digit - '0' : digit - 'A' + 10); };
    return {(value(digits[0]) - 8) * kStrokeUnit, (value(digits[1]) - 4) * kStrokeUnit};
}

float DistanceToSymbol(const Key& key, Point at) {
    const Point centre = BoxOf(key).centre;
    const Point local = {at.x - centre.x, at.y - centre.y};
    float distance = kColumnPitch;
    for (std::string_view rest = StrokesOf(key.character); rest.size() >= 4;
         rest.remove_prefix(rest[2] == ' ' ? 3 : 2)) {
        if (rest[2] == ' ') continue;
        distance = std::min(distance, DistanceToLine(StrokePoint(rest), StrokePoint(rest.substr(2)), local));
    }
    return distance - kStrokeRadius;
}

// A shape's edge is blended over one pixel.
uint32_t Cover(uint32_t below, uint32_t color, float pixelsOutside) {
    const auto weight = static_cast<uint32_t>(std::clamp(0.5f - pixelsOutside, 0.0f, 1.0f) * 256);
    const auto mix = [&](uint32_t mask) {
        return ((color & mask) * weight + (below & mask) * (256 - weight)) >> 8 & mask;
    };
    return mix(0xFF00FF) | mix(0x00FF00);
}

// The key whose cell, with half the gap around it, holds the point.
const Key& NearestKey(const Layout& layout, Point at) {
    const int column = std::clamp(static_cast<int>((at.x - kGap / 2) / kColumnPitch), 0, layout.columns - 1);
    const int row = std::clamp(static_cast<int>((at.y - kGap / 2) / kRowPitch), 0, layout.rows - 1);
    return *std::ranges::find_if(layout.keys, [=](const Key& key) {
        return key.row == row && key.column <= column && column < key.column + key.columns;
    });
}

Point CentreOfPixel(const KeypadFace& face, uint32_t x, uint32_t y) {
    return {(static_cast<float>(x) + 0.5f) / face.scale, (static_cast<float>(y) + 0.5f) / face.scale};
}

bool IsGreyed(const KeypadFace& face, const Key& key) {
    return face.layout == KeypadLayout::kDigits && IsLetter(key.character);
}

struct KeyColors {
    uint32_t key;
    uint32_t symbol;
};

KeyColors ColorsOf(const KeypadFace& face, const Key& key) {
    if (IsGreyed(face, key)) return {kGreyedKeyColor, kGreyedSymbolColor};
    const bool isLatched = key.character == KeypadFace::kShift && face.shifted;
    if (key.character == face.pressed || isLatched) return {kPressedKeyColor, kBackColor};
    return {key.character == face.hovered ? kHoveredKeyColor : kKeyColor,
            key.character == u'\r' ? kEnterSymbolColor : kSymbolColor};
}

}  // namespace

uint32_t KeypadFace::Width() const {
    return static_cast<uint32_t>((static_cast<float>(LayoutOf(*this).columns) * kColumnPitch + kGap) * scale);
}

uint32_t KeypadFace::Height() const {
    return static_cast<uint32_t>((static_cast<float>(LayoutOf(*this).rows) * kRowPitch + kGap) * scale);
}

char16_t KeypadFace::KeyAt(uint32_t x, uint32_t y) const {
    const Point at = CentreOfPixel(*this, x, y);
    const Key& key = NearestKey(LayoutOf(*this), at);
    return DistanceToKey(key, at) > 0 || IsGreyed(*this, key) ? 0 : key.character;
}

char16_t KeypadFace::Typed(char16_t key) const {
    if (key == kShift) return 0;
    return shifted && IsLetter(key) ? static_cast<char16_t>(key - u'a' + u'A') : key;
}

void KeypadFace::Draw(std::span<uint32_t> pixels) const {
    const uint32_t width = Width();
    for (uint32_t i = 0; i < pixels.size(); ++i) {
        const Point at = CentreOfPixel(*this, i % width, i / width);
        const Key& key = NearestKey(LayoutOf(*this), at);
        const KeyColors colors = ColorsOf(*this, key);
        const uint32_t cap = Cover(kBackColor, colors.key, DistanceToKey(key, at) * scale);
        pixels[i] = Cover(cap, colors.symbol, DistanceToSymbol(key, at) * scale);
    }
}

#include "board/keypad/keypad_face.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

constexpr int kColumns = 5;
constexpr int kRows = 4;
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

struct Key {
    char16_t character;
    int column;
    int row;
    // The board has no fonts of its own. Lines through points of two hexadecimal digits, x and y, around (8, 4);
    // a space lifts the pen.
    std::string_view strokes;
    int columns = 1;
};

constexpr Key kKeys[] = {
    {u'7', 0, 0, "50B0B178"},
    {u'8', 1, 0, "A464535160A0B1B3A4B5B7A868575564"},
    {u'9', 2, 0, "B464535160A0B1B7A868"},
    {u'A', 3, 0, "5880B8 65A5"},
    {u'B', 4, 0, "A4B5B7A85850A0B1B3A454"},
    {u'4', 0, 1, "A8A0905556B6"},
    {u'5', 1, 1, "B05053A3B4B7A86857"},
    {u'6', 2, 1, "A060515768A8B7B5A454"},
    {u'C', 3, 1, "B1A060515768A8B7"},
    {u'D', 4, 1, "5090B2B6985850"},
    {u'1', 0, 2, "628088 68A8"},
    {u'2', 1, 2, "5160A0B1B35758B8"},
    {u'3', 2, 2, "5160A0B1B3A474 A4B5B7A86857"},
    {u'E', 3, 2, "B05058B8 54A4"},
    {u'F', 4, 2, "B05058 54A4"},
    {u'0', 0, 3, "60A0B1B7A868575160"},
    {u'-', 1, 3, "54B4"},
    {u'\b', 2, 3, "2460E0E86824 82B6 B286"},
    {u'\r', 3, 3, "D0D535 623568", 2},
};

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
    for (std::string_view rest = key.strokes; rest.size() >= 4; rest.remove_prefix(rest[2] == ' ' ? 3 : 2)) {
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
const Key& NearestKey(Point at) {
    const int column = std::clamp(static_cast<int>((at.x - kGap / 2) / kColumnPitch), 0, kColumns - 1);
    const int row = std::clamp(static_cast<int>((at.y - kGap / 2) / kRowPitch), 0, kRows - 1);
    return *std::ranges::find_if(kKeys,
                                 [=](const Key& key) { return key.row == row && column < key.column + key.columns; });
}

Point CentreOfPixel(const KeypadFace& face, uint32_t x, uint32_t y) {
    return {(static_cast<float>(x) + 0.5f) / face.scale, (static_cast<float>(y) + 0.5f) / face.scale};
}

bool IsGreyed(const KeypadFace& face, const Key& key) { return key.character >= u'A' && !face.hasLetters; }

struct KeyColors {
    uint32_t key;
    uint32_t symbol;
};

KeyColors ColorsOf(const KeypadFace& face, const Key& key) {
    if (IsGreyed(face, key)) return {kGreyedKeyColor, kGreyedSymbolColor};
    if (key.character == face.pressed) return {kPressedKeyColor, kBackColor};
    return {key.character == face.hovered ? kHoveredKeyColor : kKeyColor,
            key.character == u'\r' ? kEnterSymbolColor : kSymbolColor};
}

}  // namespace

uint32_t KeypadFace::Width() const { return static_cast<uint32_t>((kColumns * kColumnPitch + kGap) * scale); }

uint32_t KeypadFace::Height() const { return static_cast<uint32_t>((kRows * kRowPitch + kGap) * scale); }

char16_t KeypadFace::KeyAt(uint32_t x, uint32_t y) const {
    const Point at = CentreOfPixel(*this, x, y);
    const Key& key = NearestKey(at);
    return DistanceToKey(key, at) > 0 || IsGreyed(*this, key) ? 0 : key.character;
}

void KeypadFace::Draw(std::span<uint32_t> pixels) const {
    const uint32_t width = Width();
    for (uint32_t i = 0; i < pixels.size(); ++i) {
        const Point at = CentreOfPixel(*this, i % width, i / width);
        const Key& key = NearestKey(at);
        const KeyColors colors = ColorsOf(*this, key);
        const uint32_t cap = Cover(kBackColor, colors.key, DistanceToKey(key, at) * scale);
        pixels[i] = Cover(cap, colors.symbol, DistanceToSymbol(key, at) * scale);
    }
}

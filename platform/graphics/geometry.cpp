/*
 * Does the arithmetic that carries shapes from float coordinates to whole pixels. A matrix maps
 * points and rectangles, rectangles are cut or joined, and the results are rounded to pixels.
 * Rounding in either direction goes through one floor function, which also pins extreme values.
 * Nothing here keeps state between calls.
 */
#include "platform/graphics/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Small enough that a float holds each whole number up to it exactly, and that sums of several
// pinned values fit in 32 bits.
constexpr int32_t kPixelLimit = 1 << 20;

int32_t FloorToPixel(float value) {
    // NaN fails the comparison and is pinned here as well, before the cast below could meet it.
    if (!(value > -kPixelLimit)) return -kPixelLimit;
    if (value >= kPixelLimit) return kPixelLimit;
    const auto truncated = static_cast<int32_t>(value);
    // The cast drops the fraction towards zero: -1.5 gives -1, which lies above the value, so 1 is
    // taken off to reach -2.
    return truncated - (static_cast<float>(truncated) > value ? 1 : 0);
}

// Quarter turns must come out exact, or they would miss the paths for upright drawing.
float SnapToWhole(double value) {
    // The cosine of 90 degrees comes out near 6e-17 rather than 0, which would make
    // isAxisAligned() fail after a half turn or a full one.
    constexpr double kNoise = 1e-9;
    return value > -kNoise && value < kNoise ? 0.0f : static_cast<float>(value);
}

}  // namespace

int32_t RoundToPixel(float value) { return FloorToPixel(value + 0.5f); }

SkIRect SkIRect::clippedTo(const SkIRect& other) const {
    const SkIRect common{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                         std::min(bottom, other.bottom)};
    // Rectangles that lie apart give crossed edges, so every empty result is replaced by the same
    // all-zero one.
    return common.isEmpty() ? SkIRect{} : common;
}

SkIRect SkIRect::joinedWith(const SkIRect& other) const {
    if (isEmpty()) return other.isEmpty() ? SkIRect{} : other;
    if (other.isEmpty()) return *this;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
}

bool SkRect::intersects(const SkRect& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom && !isEmpty() &&
           !other.isEmpty();
}

bool SkRect::intersect(const SkRect& other) {
    // Tested before anything is written, so a failure leaves this rectangle alone.
    if (!intersects(other)) return false;
    *this = {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
             std::min(bottom, other.bottom)};
    return true;
}

void SkRect::join(const SkRect& other) {
    if (other.isEmpty()) return;
    if (isEmpty()) {
        *this = other;
        return;
    }
    *this = {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
             std::max(bottom, other.bottom)};
}

SkIRect SkRect::round() const {
    return {RoundToPixel(left), RoundToPixel(top), RoundToPixel(right), RoundToPixel(bottom)};
}

SkIRect SkRect::roundOut() const {
    // Negating before and after the floor gives a ceiling: 10.2 becomes -10.2, then -11, then 11.
    return {FloorToPixel(left), FloorToPixel(top), -FloorToPixel(-right), -FloorToPixel(-bottom)};
}

// The offsets keep the centre in place: 90 degrees about (10, 0) gives offsets 10 and -10, which
// map (10, 0) to itself.
void SkMatrix::setRotate(float degrees, float px, float py) {
    const double radians = degrees * (std::numbers::pi / 180);
    const float sine = SnapToWhole(std::sin(radians));
    const float cosine = SnapToWhole(std::cos(radians));
    *this = {cosine, -sine, px - cosine * px + sine * py, sine, cosine, py - sine * px - cosine * py};
}

SkMatrix SkMatrix::operator*(const SkMatrix& first) const {
    // The offset of the first transform is itself turned and scaled by this one, so it is mapped
    // as a point.
    const SkPoint origin = mapPoint({first.dx, first.dy});
    return {xx * first.xx + xy * first.yx, xx * first.xy + xy * first.yy, origin.x,
            yx * first.xx + yy * first.yx, yx * first.xy + yy * first.yy, origin.y};
}

bool SkMatrix::invert(SkMatrix* inverse) const {
    constexpr float kFlat = 1e-9f;
    const float determinant = xx * yy - xy * yx;
    // NaN is refused too. So is a very small scale: 0.00001 both ways has a determinant of 1e-10.
    if (!(determinant > kFlat || determinant < -kFlat)) return false;
    *inverse = {yy / determinant,  -xy / determinant, (xy * dy - yy * dx) / determinant,
                -yx / determinant, xx / determinant,  (yx * dx - xx * dy) / determinant};
    return true;
}

SkRect SkMatrix::mapRect(const SkRect& rect) const {
    if (isTranslation()) return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
    // After a rotation any corner may be the outermost, so all four are mapped.
    const SkPoint a = mapPoint({rect.left, rect.top});
    const SkPoint b = mapPoint({rect.right, rect.top});
    const SkPoint c = mapPoint({rect.right, rect.bottom});
    const SkPoint d = mapPoint({rect.left, rect.bottom});
    return {std::min({a.x, b.x, c.x, d.x}), std::min({a.y, b.y, c.y, d.y}), std::max({a.x, b.x, c.x, d.x}),
            std::max({a.y, b.y, c.y, d.y})};
}

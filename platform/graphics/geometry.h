// Points, rectangles and affine transforms of the 2D kit. Y grows downwards; right and bottom edges are exclusive.
#pragma once

#include <cstdint>

struct SkPoint {
    float x = 0;
    float y = 0;
};

// A rectangle of whole pixels.
struct SkIRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    static constexpr SkIRect MakeXYWH(int32_t x, int32_t y, int32_t w, int32_t h) { return {x, y, x + w, y + h}; }
    static constexpr SkIRect MakeWH(int32_t w, int32_t h) { return {0, 0, w, h}; }

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool isEmpty() const { return left >= right || top >= bottom; }
    // The area common to both; empty when there is none.
    SkIRect clippedTo(const SkIRect& other) const;
    // The smallest rectangle that holds both; an empty one adds nothing.
    SkIRect joinedWith(const SkIRect& other) const;
    SkIRect grownBy(int32_t margin) const { return {left - margin, top - margin, right + margin, bottom + margin}; }
    bool operator==(const SkIRect&) const = default;
};

struct SkRect {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    // These take integers as well as floats.
    static constexpr SkRect MakeLTRB(auto l, auto t, auto r, auto b) {
        return {static_cast<float>(l), static_cast<float>(t), static_cast<float>(r), static_cast<float>(b)};
    }
    static constexpr SkRect MakeXYWH(auto x, auto y, auto w, auto h) { return MakeLTRB(x, y, x + w, y + h); }
    static constexpr SkRect MakeWH(auto w, auto h) { return MakeLTRB(0, 0, w, h); }
    static constexpr SkRect Make(const SkIRect& r) { return MakeLTRB(r.left, r.top, r.right, r.bottom); }

    float width() const { return right - left; }
    float height() const { return bottom - top; }
    bool isEmpty() const { return !(left < right && top < bottom); }
    void offset(float dx, float dy) { *this = {left + dx, top + dy, right + dx, bottom + dy}; }
    void outset(float dx, float dy) { *this = {left - dx, top - dy, right + dx, bottom + dy}; }
    // Strict overlap: rectangles that only touch, and empty ones, do not intersect.
    bool intersects(const SkRect& other) const;
    // Shrinks to the common area. Without one, returns false and stays as it is.
    bool intersect(const SkRect& other);
    // Grows to hold both. An empty rectangle contributes nothing.
    void join(const SkRect& other);
    // Every edge at the nearest pixel boundary.
    SkIRect round() const;
    // The smallest pixel rectangle that holds this one.
    SkIRect roundOut() const;
    bool operator==(const SkRect&) const = default;
};

// Maps (x, y) to (xx * x + xy * y + dx, yx * x + yy * y + dy). The identity by default.
struct SkMatrix {
    float xx = 1, xy = 0, dx = 0;
    float yx = 0, yy = 1, dy = 0;

    // Becomes the clockwise rotation about (px, py).
    void setRotate(float degrees, float px = 0, float py = 0);
    // The transform that applies `first`, then this one.
    SkMatrix operator*(const SkMatrix& first) const;
    // False when the transform flattens the plane.
    bool invert(SkMatrix* inverse) const;
    SkPoint mapPoint(SkPoint p) const { return {xx * p.x + xy * p.y + dx, yx * p.x + yy * p.y + dy}; }
    // The bounding box of the mapped rectangle.
    SkRect mapRect(const SkRect& rect) const;
    bool isAxisAligned() const { return xy == 0 && yx == 0; }
    bool isTranslation() const { return isAxisAligned() && xx == 1 && yy == 1; }
};

// The nearest integer, halves upwards; values far off any screen, and NaN, are pinned so that sums cannot overflow.
int32_t RoundToPixel(float value);

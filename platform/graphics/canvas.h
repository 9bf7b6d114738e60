// Draws shapes, pictures and text over the pixels of a bitmap, through a transform and a clip.
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/paint.h"
#include "platform/graphics/path.h"

class Blitter;
class CoverageMask;

class SkCanvas {
public:
    enum PointMode { kPolygon_PointMode };

    SkCanvas();
    ~SkCanvas();

    // Draws into `bitmap`, which must outlive the drawing, from now on; resets transform and clip.
    // A canvas without a bitmap, or whose bitmap has no pixels, draws nothing.
    void setBitmapDevice(const SkBitmap& bitmap);

    // Remembers transform and clip until the matching restore().
    void save();
    void restore();
    void scale(float sx, float sy);
    // Clockwise about (px, py).
    void rotate(float degrees, float px = 0, float py = 0);
    // Both narrow the clip.
    void clipRect(const SkRect& rect);
    void clipPath(const SkPath& path);

    // Fills the whole clip.
    void drawPaint(const SkPaint& paint);
    void drawRect(const SkRect& rect, const SkPaint& paint);
    void drawRoundRect(const SkRect& rect, float radiusX, float radiusY, const SkPaint& paint);
    void drawPath(const SkPath& path, const SkPaint& paint);
    // Lines are stroked whatever the paint's style.
    void drawLine(float x0, float y0, float x1, float y1, const SkPaint& paint);
    // A line from each point to the next.
    void drawPoints(PointMode mode, std::span<const SkPoint> points, const SkPaint& paint);

    void drawBitmap(const SkBitmap& bitmap, float x, float y, const SkPaint* paint = nullptr);
    // Scales `source` (null: the whole bitmap) into `destination`.
    void drawBitmapRect(const SkBitmap& bitmap, const SkIRect* source, const SkRect& destination,
                        const SkPaint* paint = nullptr);

    // (x, y) is the left end of the baseline.
    void drawText(std::u16string_view text, float x, float y, const SkPaint& paint);

private:
    struct State {
        SkMatrix matrix;
        SkIRect clip;
        const CoverageMask* clipMask = nullptr;  // for a clip that is no upright rectangle; holds all of `clip`
        size_t maskCount = 0;                    // entries of clipMasks_ that are in use
    };

    Blitter blitter() const;
    void drawOutline(const SkPath& path, bool stroke, const SkPaint& paint);
    bool fillIfPixelAligned(const SkRect& deviceRect, bool snap, const SkPaint& paint);
    bool strokeIfPixelAligned(const SkRect& rect, const SkPaint& paint);
    bool blurIfPixelAligned(const SkRect& rect, const SkPaint& paint);

    const SkBitmap* device_ = nullptr;
    State state_;
    std::vector<State> saved_;
    std::vector<std::unique_ptr<CoverageMask>> clipMasks_;
};

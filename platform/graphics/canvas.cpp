// The canvas's state and its shapes. Bitmaps are drawn in canvas_bitmaps.cpp.
#include "platform/graphics/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics/glyph_cache.h"
#include "platform/graphics/raster/blitter.h"
#include "platform/graphics/raster/outline.h"
#include "platform/graphics/raster/pixel.h"

namespace {

// What the rasteriser gives a pixel that an outline covers by a quarter, a half or three quarters.
constexpr uint32_t kOutlineQuarter = 64, kOutlineHalf = 128, kOutlineThreeQuarters = 192;

float DeviceStrokeWidth(const SkPaint& paint, const SkMatrix& matrix) {
    if (paint.getStrokeWidth() == 0) return 1;
    if (matrix.isTranslation()) return paint.getStrokeWidth();
    return paint.getStrokeWidth() * std::sqrt(std::abs(matrix.xx * matrix.yy - matrix.xy * matrix.yx));
}

void IntersectMasks(CoverageMask& mask, const CoverageMask& outer) {
    const SkIRect& area = mask.bounds();
    for (int32_t y = area.top; y < area.bottom; ++y) {
        for (int32_t x = area.left; x < area.right; ++x) {
            *mask.at(x, y) = static_cast<uint8_t>(MultiplyAlpha(*mask.at(x, y), *outer.at(x, y)));
        }
    }
}

}  // namespace

SkCanvas::SkCanvas() = default;
SkCanvas::~SkCanvas() = default;

void SkCanvas::setBitmapDevice(const SkBitmap& bitmap) {
    device_ = &bitmap;
    state_ = {};
    state_.clip = bitmap.bounds();
    saved_.clear();
    clipMasks_.clear();
}

Blitter SkCanvas::blitter() const {
    const bool usable = device_ != nullptr && device_->getPixels() != nullptr;
    return {device_, usable ? state_.clip.clippedTo(device_->bounds()) : SkIRect{}, state_.clipMask};
}

void SkCanvas::save() { saved_.push_back(state_); }

void SkCanvas::restore() {
    if (saved_.empty()) return;
    state_ = saved_.back();
    saved_.pop_back();
    clipMasks_.resize(state_.maskCount);
}

void SkCanvas::scale(float sx, float sy) { state_.matrix = state_.matrix * SkMatrix{.xx = sx, .yy = sy}; }

void SkCanvas::rotate(float degrees, float px, float py) {
    SkMatrix rotation;
    rotation.setRotate(degrees, px, py);
    state_.matrix = state_.matrix * rotation;
}

void SkCanvas::clipRect(const SkRect& rect) {
    if (state_.matrix.isAxisAligned()) {
        state_.clip = state_.clip.clippedTo(state_.matrix.mapRect(rect).round());
        return;
    }
    SkPath path;
    path.addRect(rect);
    clipPath(path);
}

void SkCanvas::clipPath(const SkPath& path) {
    auto mask = std::make_unique<CoverageMask>(Outline::Filled(path, state_.matrix).toMask(state_.clip));
    if (state_.clipMask != nullptr) IntersectMasks(*mask, *state_.clipMask);
    state_.clip = mask->bounds();
    state_.clipMask = mask.get();
    clipMasks_.push_back(std::move(mask));
    state_.maskCount = clipMasks_.size();
}

void SkCanvas::drawPaint(const SkPaint& paint) { blitter().fillRect(state_.clip, Premultiply(paint.getColor())); }

// The short cut for upright rectangles whose edges need no smoothing. False when it does not apply.
bool SkCanvas::fillIfPixelAligned(const SkRect& deviceRect, bool snap, const SkPaint& paint) {
    if (paint.getMaskFilter()) return false;
    const SkIRect pixels = deviceRect.round();
    if (!snap && SkRect::Make(pixels) != deviceRect) return false;
    blitter().fillRect(pixels, Premultiply(paint.getColor()));
    return true;
}

// The short cut for a frame one pixel wide around an upright rectangle on whole pixels, as controls draw theirs: the
// outline lies half a pixel either side of each edge, so each pixel's share of it is a quarter, a half, three
// quarters or none, which is what tracing and filling the outline would give it. False when it does not apply.
bool SkCanvas::strokeIfPixelAligned(const SkRect& rect, const SkPaint& paint) {
    if (paint.getMaskFilter() || !state_.matrix.isTranslation() || DeviceStrokeWidth(paint, state_.matrix) != 1)
        return false;
    const SkRect device = state_.matrix.mapRect(rect);
    const SkIRect edges = device.round();
    // A frame narrower than this has no inside, and the outline's two contours would overlap.
    constexpr int32_t kNarrowest = 2;
    if (SkRect::Make(edges) != device || edges.width() < kNarrowest || edges.height() < kNarrowest) return false;
    const Blitter target = blitter();
    const uint32_t color = Premultiply(paint.getColor());
    if (target.clip().isEmpty() || color == 0) return true;

    // The share of each pixel, in the rasteriser's steps, by how much of its column and row the frame's outer and
    // inner rectangles take: a pixel's share is outer minus inner, both halves or wholes.
    constexpr uint32_t kShares[] = {0, kOutlineQuarter, kOutlineHalf, kOutlineThreeQuarters, kOpaque};
    const auto share = [&](int32_t position, int32_t low, int32_t high, int& outer, int& inner) {
        outer = position == low - 1 || position == high ? 1 : 2;  // in halves
        inner = position == low || position == high - 1 ? 1 : position == low - 1 || position == high ? 0 : 2;
    };
    const SkIRect area =
        SkIRect{edges.left - 1, edges.top - 1, edges.right + 1, edges.bottom + 1}.clippedTo(target.clip());
    for (int32_t y = area.top; y < area.bottom; ++y) {
        int outerY = 0, innerY = 0;
        share(y, edges.top, edges.bottom, outerY, innerY);
        for (int32_t x = area.left; x < area.right;) {
            int outerX = 0, innerX = 0;
            share(x, edges.left, edges.right, outerX, innerX);
            const int quarters = outerX * outerY - innerX * innerY;
            // A run of the same share: the middle of a row, or the whole inside, which takes nothing.
            int32_t end = x + 1;
            const bool middle = x > edges.left && x < edges.right - 1;
            if (middle) end = std::min(area.right, edges.right - 1);
            if (quarters > 0) target.fillRun(x, y, end - x, ScalePixel(color, kShares[quarters]));
            x = end;
        }
    }
    return true;
}

// The short cut for a blurred upright rectangle on whole pixels, as a shadow is: its outline would cover each pixel
// inside wholly and none outside, so the mask to blur is made so at once. False when it does not apply.
bool SkCanvas::blurIfPixelAligned(const SkRect& rect, const SkPaint& paint) {
    const auto& blur = paint.getMaskFilter();
    if (!blur || !state_.matrix.isTranslation()) return false;
    const SkRect device = state_.matrix.mapRect(rect);
    const SkIRect pixels = device.round();
    if (SkRect::Make(pixels) != device) return false;
    const Blitter target = blitter();
    const uint32_t color = Premultiply(paint.getColor());
    if (target.clip().isEmpty() || color == 0) return true;
    // What lies just outside the clip still bleeds into it.
    CoverageMask mask(pixels.clippedTo(target.clip().grownBy(blur->radius)));
    const SkIRect& area = mask.bounds();
    for (int32_t y = area.top; y < area.bottom; ++y) {
        std::memset(mask.at(area.left, y), kOpaque, static_cast<size_t>(area.width()));
    }
    target.fillMask(mask.blurred(*blur), 0, 0, color);
    return true;
}

void SkCanvas::drawRect(const SkRect& rect, const SkPaint& paint) {
    if (rect.width() < 0 || rect.height() < 0) return;
    if (paint.getStyle() == SkPaint::kFill_Style && state_.matrix.isAxisAligned() &&
        fillIfPixelAligned(state_.matrix.mapRect(rect), !paint.isAntiAlias(), paint)) {
        return;
    }
    if (paint.getStyle() == SkPaint::kStroke_Style && strokeIfPixelAligned(rect, paint)) return;
    if (paint.getStyle() == SkPaint::kFill_Style && blurIfPixelAligned(rect, paint)) return;
    SkPath path;
    path.addRect(rect);
    drawPath(path, paint);
}

void SkCanvas::drawRoundRect(const SkRect& rect, float radiusX, float radiusY, const SkPaint& paint) {
    if (rect.isEmpty()) return;
    SkPath path;
    path.addRoundRect(rect, radiusX, radiusY);
    drawPath(path, paint);
}

void SkCanvas::drawPath(const SkPath& path, const SkPaint& paint) {
    drawOutline(path, paint.getStyle() == SkPaint::kStroke_Style, paint);
}

void SkCanvas::drawLine(float x0, float y0, float x1, float y1, const SkPaint& paint) {
    const SkPoint from = state_.matrix.mapPoint({x0, y0});
    const SkPoint to = state_.matrix.mapPoint({x1, y1});
    const bool vertical = from.x == to.x;
    if (vertical || from.y == to.y) {
        const float half = DeviceStrokeWidth(paint, state_.matrix) / 2;
        SkRect band{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y)};
        band.outset(vertical ? half : 0, vertical ? 0 : half);
        // A one-pixel line, such as a caret, stays sharp instead of straddling two pixels.
        if (fillIfPixelAligned(band, !paint.isAntiAlias() || paint.getStrokeWidth() == 0, paint)) return;
    }
    const SkPoint ends[] = {{x0, y0}, {x1, y1}};
    drawPoints(kPolygon_PointMode, ends, paint);
}

void SkCanvas::drawPoints(PointMode, std::span<const SkPoint> points, const SkPaint& paint) {
    if (points.size() < 2) return;
    SkPath path;
    path.moveTo(points[0].x, points[0].y);
    for (const SkPoint& point : points.subspan(1)) path.lineTo(point.x, point.y);
    drawOutline(path, true, paint);
}

void SkCanvas::drawOutline(const SkPath& path, bool stroke, const SkPaint& paint) {
    const Blitter target = blitter();
    const uint32_t color = Premultiply(paint.getColor());
    if (target.clip().isEmpty() || color == 0) return;
    Outline outline = stroke ? Outline::Stroked(path, state_.matrix, DeviceStrokeWidth(paint, state_.matrix))
                             : Outline::Filled(path, state_.matrix);
    if (const auto& blur = paint.getMaskFilter()) {
        // What lies just outside the clip still bleeds into it.
        target.fillMask(outline.toMask(target.clip().grownBy(blur->radius)).blurred(*blur), 0, 0, color);
        return;
    }
    outline.forEachRun(target.clip(), [&](int32_t x, int32_t y, int32_t count, uint8_t coverage) {
        target.fillRun(x, y, count, ScalePixel(color, coverage));
    });
}

void SkCanvas::drawText(std::u16string_view text, float x, float y, const SkPaint& paint) {
    const Blitter target = blitter();
    if (target.clip().isEmpty()) return;
    SkGlyphCache& cache = SkGlyphCache::For(paint);
    const bool upright = state_.matrix.isTranslation();
    const uint32_t color = Premultiply(paint.getColor());
    const int32_t left = RoundToPixel(x + state_.matrix.dx);
    const int32_t baseline = RoundToPixel(y + state_.matrix.dy);
    for (int32_t pen = 0; !text.empty();) {
        const char32_t character = TakeUnichar(text);
        const SkGlyph& glyph = cache.getUnicharMetrics(character);
        if (!upright) {
            SkPath shape = cache.getUnicharPath(character);
            shape.transform({.dx = x + static_cast<float>(pen), .dy = y});
            drawOutline(shape, false, paint);
        } else if (const auto& blur = paint.getMaskFilter()) {
            target.fillMask(glyph.image.blurred(*blur), left + pen, baseline, color);
        } else {
            target.fillMask(glyph.image, left + pen, baseline, color);
        }
        pen += glyph.advance >> 16;
    }
}

// Drawing bitmaps: row by row when they are only moved, else by sampling between the four nearest pixels.
#include <algorithm>

#include "platform/graphics/canvas.h"
#include "platform/graphics/raster/blitter.h"
#include "platform/graphics/raster/outline.h"
#include "platform/graphics/raster/pixel.h"

namespace {

constexpr int32_t kChunkPixels = 256;

// Sends a bitmap's pixels to the blitter through the paint's colour filter and alpha.
class PixelWriter {
public:
    PixelWriter(const Blitter& blitter, const SkBitmap& bitmap, const SkPaint* paint)
        : blitter_(blitter),
          filter_(paint != nullptr ? paint->getColorFilter() : nullptr),
          alpha_(paint != nullptr ? paint->getAlpha() : kOpaque),
          opaque_(bitmap.isOpaque()) {}

    void write(int32_t x, int32_t y, int32_t count, const uint32_t* pixels, uint32_t coverage) const {
        const uint32_t alpha = MultiplyAlpha(alpha_, coverage);
        if (filter_ != nullptr) {
            writeFiltered(x, y, count, pixels, alpha);
        } else if (opaque_ && alpha == kOpaque) {
            blitter_.copyOpaqueRun(x, y, count, pixels);
        } else if (alpha != 0) {
            blitter_.blendRun(x, y, count, pixels, alpha);
        }
    }

private:
    void writeFiltered(int32_t x, int32_t y, int32_t count, const uint32_t* pixels, uint32_t alpha) const {
        uint32_t chunk[kChunkPixels];
        for (int32_t done = 0; done < count; done += kChunkPixels) {
            const int32_t length = std::min(kChunkPixels, count - done);
            for (int32_t i = 0; i < length; ++i) chunk[i] = filter_->filterPixel(pixels[done + i]);
            blitter_.blendRun(x + done, y, length, chunk, alpha);
        }
    }

    const Blitter& blitter_;
    const SkColorMatrixFilter* filter_;
    uint32_t alpha_;
    bool opaque_;
};

// Finds the colour that a transformed bitmap has at device pixels, in 32.32 fixed point.
class Resampler {
public:
    Resampler(const SkBitmap& bitmap, const SkIRect& source, const SkMatrix& toSource)
        : bitmap_(bitmap), source_(source) {
        // Pixel centres lie at halves on both sides.
        const SkPoint origin = toSource.mapPoint({0.5f, 0.5f});
        origin_ = {ToFixed(origin.x - 0.5f), ToFixed(origin.y - 0.5f)};
        perColumn_ = {ToFixed(toSource.xx), ToFixed(toSource.yx)};
        perRow_ = {ToFixed(toSource.xy), ToFixed(toSource.yy)};
    }

    void sample(int32_t x, int32_t y, int32_t count, uint32_t* out) const {
        int64_t u = origin_.u + x * perColumn_.u + y * perRow_.u;
        int64_t v = origin_.v + x * perColumn_.v + y * perRow_.v;
        const int64_t stepU = perColumn_.u;
        const int64_t stepV = perColumn_.v;
        const int32_t left = source_.left;
        const int32_t right = source_.right;
        Rows rows = rowsAt(v);
        for (int32_t i = 0; i < count; ++i, u += stepU) {
            const Neighbours columns = NeighboursOf(u, left, right);
            out[i] = Mix(rows, columns);
            if (stepV != 0) rows = rowsAt(v += stepV);
        }
    }

private:
    struct Position {
        int64_t u = 0;
        int64_t v = 0;
    };
    struct Neighbours {
        int32_t first;
        int32_t second;
        uint32_t weight;  // of the second, in 1/256
    };
    struct Rows {
        const uint32_t* upper;
        const uint32_t* lower;
        uint32_t weight;
    };

    static int64_t ToFixed(float value) {
        constexpr float kLimit = 1 << 15;  // so that a product with any pixel coordinate fits
        return static_cast<int64_t>((value > -kLimit ? std::min(value, kLimit) : -kLimit) * 4294967296.0f);
    }

    static Neighbours NeighboursOf(int64_t position, int32_t begin, int32_t end) {
        const int64_t whole = position >> 32;
        if (whole < begin) return {begin, begin, 0};
        if (whole >= end - 1) return {end - 1, end - 1, 0};
        return {static_cast<int32_t>(whole), static_cast<int32_t>(whole) + 1,
                static_cast<uint32_t>(position >> 24 & 0xFF)};
    }

    static uint32_t Mix(const Rows& rows, const Neighbours& columns) {
        const uint32_t a = rows.upper[columns.first];
        const uint32_t b = rows.upper[columns.second];
        const uint32_t c = rows.lower[columns.first];
        const uint32_t d = rows.lower[columns.second];
        if (((a ^ b) | (a ^ c) | (a ^ d)) == 0) return a;
        return GatherLanes(MixLanes(MixLanes(SpreadLanes(a), SpreadLanes(b), columns.weight),
                                    MixLanes(SpreadLanes(c), SpreadLanes(d), columns.weight), rows.weight));
    }

    Rows rowsAt(int64_t v) const {
        const Neighbours rows = NeighboursOf(v, source_.top, source_.bottom);
        return {bitmap_.getAddr32(0, rows.first), bitmap_.getAddr32(0, rows.second), rows.weight};
    }

    const SkBitmap& bitmap_;
    SkIRect source_;
    Position origin_;
    Position perColumn_;
    Position perRow_;
};

void DrawMoved(const Blitter& target, const PixelWriter& writer, const SkBitmap& bitmap, const SkIRect& source,
               int32_t dx, int32_t dy) {
    const SkIRect area =
        SkIRect::MakeXYWH(source.left + dx, source.top + dy, source.width(), source.height()).clippedTo(target.clip());
    for (int32_t y = area.top; y < area.bottom; ++y) {
        writer.write(area.left, y, area.width(), bitmap.getAddr32(area.left - dx, y - dy), kOpaque);
    }
}

void DrawTransformed(const Blitter& target, const PixelWriter& writer, const SkBitmap& bitmap, const SkIRect& source,
                     const SkMatrix& toDevice) {
    SkMatrix toSource;
    if (!toDevice.invert(&toSource)) return;
    const Resampler resampler(bitmap, source, toSource);
    const auto drawRun = [&](int32_t x, int32_t y, int32_t count, uint8_t coverage) {
        uint32_t chunk[kChunkPixels];
        for (int32_t done = 0; done < count; done += kChunkPixels) {
            const int32_t length = std::min(kChunkPixels, count - done);
            resampler.sample(x + done, y, length, chunk);
            writer.write(x + done, y, length, chunk, coverage);
        }
    };
    if (toDevice.isAxisAligned()) {
        const SkIRect area = toDevice.mapRect(SkRect::Make(source)).round().clippedTo(target.clip());
        for (int32_t y = area.top; y < area.bottom; ++y) drawRun(area.left, y, area.width(), kOpaque);
        return;
    }
    SkPath edge;
    edge.addRect(SkRect::Make(source));
    Outline::Filled(edge, toDevice).forEachRun(target.clip(), drawRun);
}

}  // namespace

void SkCanvas::drawBitmap(const SkBitmap& bitmap, float x, float y, const SkPaint* paint) {
    SkRect destination = SkRect::Make(bitmap.bounds());
    destination.offset(x, y);
    drawBitmapRect(bitmap, nullptr, destination, paint);
}

void SkCanvas::drawBitmapRect(const SkBitmap& bitmap, const SkIRect* source, const SkRect& destination,
                              const SkPaint* paint) {
    const Blitter target = blitter();
    const SkIRect wanted = source != nullptr ? *source : bitmap.bounds();
    const SkIRect present = wanted.clippedTo(bitmap.bounds());
    if (bitmap.getPixels() == nullptr || present.isEmpty() || destination.isEmpty() || target.clip().isEmpty()) return;

    const PixelWriter writer(target, bitmap, paint);
    const SkMatrix& matrix = state_.matrix;
    const SkIRect placed = matrix.mapRect(destination).round();
    if (matrix.isTranslation() && placed.width() == wanted.width() && placed.height() == wanted.height()) {
        return DrawMoved(target, writer, bitmap, present, placed.left - wanted.left, placed.top - wanted.top);
    }
    const SkRect from = SkRect::Make(wanted);
    const float sx = destination.width() / from.width();
    const float sy = destination.height() / from.height();
    const SkMatrix fit{sx, 0, destination.left - from.left * sx, 0, sy, destination.top - from.top * sy};
    DrawTransformed(target, writer, bitmap, present, matrix * fit);
}

// An offscreen ARGB bitmap with a canvas on it, and the blur for backgrounds.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"

// The columns of one row that hold anything but fully transparent pixels; none when begin equals end.
struct InkSpan {
    int32_t begin = 0;
    int32_t end = 0;
    bool operator==(const InkSpan&) const = default;
};

class CSurface {
public:
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;
    ~CSurface();

    SkBitmap bitmap;
    SkCanvas canvas;

    // Where the pixels are not transparent, a span a row, as last measured; empty while that is not known. Whoever
    // draws into the bitmap measures again or forgets it, for a stale span would hide what was drawn.
    std::vector<InkSpan> ink;
    // False, with the ink forgotten, when there is no memory for the table. Given an area outside which every pixel is
    // known to be transparent, only that area is looked at.
    bool MeasureInk(const std::optional<SkIRect>& within = std::nullopt);
    void ForgetInk() { ink.clear(); }
    // The smallest rectangle that holds all the ink; empty for a clear surface, none while it is not known.
    std::optional<SkIRect> InkBounds() const;
    // Makes the ink's rectangle transparent, which clears the whole surface when the ink is known.
    void Clear();
    // The picture whose pixels the bitmap shows in place of its own, or null. Nothing may draw into such a surface:
    // the pixels belong to every view that shows the picture.
    const SkBitmap* SharedPicture() const { return sharedPicture_; }

private:
    friend std::unique_ptr<CSurface> CreateSurface(int32_t width, int32_t height, const SkBitmap* picture);
    friend std::unique_ptr<CSurface> ShareSurface(const SkBitmap& picture);
    CSurface() = default;
    uint64_t countedBytes_ = 0;
    const SkBitmap* sharedPicture_ = nullptr;
};

// Transparent, or a copy of a picture of that size. Null for an empty size, or when there is no memory for it.
std::unique_ptr<CSurface> CreateSurface(int32_t width, int32_t height, const SkBitmap* picture = nullptr);
// A surface of the picture's size over the picture's own pixels, which must outlive it and stay as they are. Null
// for a picture without pixels.
std::unique_ptr<CSurface> ShareSurface(const SkBitmap& picture);

// The pixel bytes of all living surfaces.
uint64_t SurfacePixelBytes();

// Blurs the bitmap in place with a radius of 10 and makes it opaque.
void BoxBlur(SkBitmap& bitmap);

#include "gui/toolkit/surface.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/runtime/fallible.h"

namespace {

constexpr int32_t kBlurRadius = 10;
constexpr uint32_t kBlurTaps = 2 * kBlurRadius + 1;

uint64_t gSurfacePixelBytes = 0;

// Blurs `count` pixels that lie `stride` apart, with a running sum over a window that is clamped at both ends.
void BlurLine(uint32_t* pixels, int32_t count, ptrdiff_t stride, std::vector<uint32_t>& original) {
    for (int32_t i = 0; i < count; ++i) original[i] = pixels[i * stride];

    int32_t red = 0, green = 0, blue = 0;
    const auto accumulate = [&](int32_t index, int32_t sign) {
        const uint32_t pixel = original[std::clamp(index, 0, count - 1)];
        red += sign * static_cast<int32_t>(pixel >> 16 & 0xFF);
        green += sign * static_cast<int32_t>(pixel >> 8 & 0xFF);
        blue += sign * static_cast<int32_t>(pixel & 0xFF);
    };
    for (int32_t i = -kBlurRadius; i <= kBlurRadius; ++i) accumulate(i, 1);
    for (int32_t i = 0; i < count; ++i) {
        pixels[i * stride] = 0xFF000000 | (red / kBlurTaps) << 16 | (green / kBlurTaps) << 8 | blue / kBlurTaps;
        accumulate(i + kBlurRadius + 1, 1);
        accumulate(i - kBlurRadius, -1);
    }
}

constexpr uint64_t kTwoAlphas = 0xFF000000FF000000;
constexpr int32_t kScanStep = 8;

bool AnyInked(const uint32_t* pixels) {
    uint64_t pairs[kScanStep / 2];
    std::memcpy(pairs, pixels, sizeof(pairs));
    return ((pairs[0] | pairs[1] | pairs[2] | pairs[3]) & kTwoAlphas) != 0;
}

// Most rows of a text are empty, so these look at eight pixels a step. Both give `count` for a row without ink.
int32_t FirstInked(const uint32_t* row, int32_t count) {
    int32_t i = 0;
    while (i + kScanStep <= count && !AnyInked(row + i)) i += kScanStep;
    while (i < count && row[i] >> 24 == 0) ++i;
    return i;
}

int32_t LastInked(const uint32_t* row, int32_t count) {
    int32_t i = count;
    while (i - kScanStep >= 0 && !AnyInked(row + i - kScanStep)) i -= kScanStep;
    while (i > 0 && row[i - 1] >> 24 == 0) --i;
    return i == 0 ? count : i - 1;
}

}  // namespace

CSurface::~CSurface() { gSurfacePixelBytes -= countedBytes_; }

std::unique_ptr<CSurface> CreateSurface(int32_t width, int32_t height, const SkBitmap* picture) {
    if (width <= 0 || height <= 0) return nullptr;
    const bool copies = picture && picture->getPixels() && picture->width() == width && picture->height() == height;
    std::unique_ptr<CSurface> surface(new CSurface);
    surface->bitmap.setConfig(SkBitmap::kARGB_8888_Config, width, height);
    if (!surface->bitmap.allocPixels(copies ? picture->getPixels() : nullptr)) return nullptr;
    surface->canvas.setBitmapDevice(surface->bitmap);
    surface->countedBytes_ = surface->bitmap.getSize();
    gSurfacePixelBytes += surface->countedBytes_;
    return surface;
}

std::unique_ptr<CSurface> ShareSurface(const SkBitmap& picture) {
    if (!picture.getPixels()) return nullptr;
    std::unique_ptr<CSurface> surface(new CSurface);
    surface->bitmap.setConfig(SkBitmap::kARGB_8888_Config, picture.width(), picture.height());
    surface->bitmap.setPixels(picture.getPixels());
    surface->sharedPicture_ = &picture;
    // It counts as the copy that it stands for, so that the figure does not depend on what is shared.
    surface->countedBytes_ = surface->bitmap.getSize();
    gSurfacePixelBytes += surface->countedBytes_;
    return surface;
}

bool CSurface::MeasureInk(const std::optional<SkIRect>& within) {
    if (!bitmap.getPixels() || !TryResize(ink, static_cast<size_t>(bitmap.height()))) {
        ForgetInk();
        return false;
    }
    const SkIRect area = within ? within->clippedTo(bitmap.bounds()) : bitmap.bounds();
    const int32_t width = area.width();
    for (int32_t y = 0; y < bitmap.height(); ++y) {
        if (y < area.top || y >= area.bottom) {
            ink[y] = {};
            continue;
        }
        const uint32_t* row = bitmap.getAddr32(area.left, y);
        const int32_t begin = FirstInked(row, width);
        ink[y] = begin == width
                     ? InkSpan{}
                     : InkSpan{area.left + begin, area.left + LastInked(row + begin, width - begin) + begin + 1};
    }
    return true;
}

std::optional<SkIRect> CSurface::InkBounds() const {
    if (ink.empty()) return std::nullopt;
    SkIRect bounds{bitmap.width(), bitmap.height(), 0, 0};
    for (int32_t y = 0; y < static_cast<int32_t>(ink.size()); ++y) {
        if (ink[y].begin == ink[y].end) continue;
        bounds = {std::min(bounds.left, ink[y].begin), std::min(bounds.top, y), std::max(bounds.right, ink[y].end),
                  y + 1};
    }
    return bounds.isEmpty() ? SkIRect{} : bounds;
}

void CSurface::Clear() {
    if (!bitmap.getPixels() || sharedPicture_) return;
    const SkIRect area = InkBounds().value_or(bitmap.bounds());
    for (int32_t y = area.top; y < area.bottom; ++y) {
        std::fill_n(bitmap.getAddr32(area.left, y), area.width(), 0u);
    }
}

uint64_t SurfacePixelBytes() { return gSurfacePixelBytes; }

void BoxBlur(SkBitmap& bitmap) {
    if (!bitmap.getPixels()) return;
    const int32_t width = bitmap.width();
    const int32_t height = bitmap.height();
    std::vector<uint32_t> line(std::max(width, height));
    for (int32_t y = 0; y < height; ++y) BlurLine(bitmap.getAddr32(0, y), width, 1, line);
    for (int32_t x = 0; x < width; ++x) BlurLine(bitmap.getAddr32(x, 0), height, width, line);
}

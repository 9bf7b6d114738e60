#include "gui/toolkit/screen_buffer.h"

#include "platform/graphics/geometry.h"

namespace {

using Pixel = EFI_GRAPHICS_OUTPUT_BLT_PIXEL;

}  // namespace

CScreenBuffer& CScreenBuffer::Instance() {
    static CScreenBuffer* instance = new CScreenBuffer;
    return *instance;
}

void CScreenBuffer::Attach(EFI_GRAPHICS_OUTPUT_PROTOCOL* graphics, uint32_t width, uint32_t height) {
    graphics_ = graphics;
    width_ = width;
    height_ = height;
    savedScreen_ = {};
}

void CScreenBuffer::BlitRects(std::span<const SkRect> rects, void* pixels) {
    if (!graphics_) return;
    for (const SkRect& rect : rects) {
        if (rect.isEmpty()) continue;
        const auto x = static_cast<size_t>(rect.left);
        const auto y = static_cast<size_t>(rect.top);
        graphics_->Blt(graphics_, static_cast<Pixel*>(pixels), EfiBltBufferToVideo, x, y, x, y,
                       static_cast<size_t>(rect.width()), static_cast<size_t>(rect.height()), width_ * sizeof(Pixel));
    }
}

void CScreenBuffer::Capture() {
    savedScreen_ = {};
    savedScreen_ = PoolBuffer::Allocate(size_t{width_} * height_ * sizeof(Pixel));
    CopyWholeScreen(EfiBltVideoToBltBuffer);
}

void CScreenBuffer::Restore() { CopyWholeScreen(EfiBltBufferToVideo); }

void CScreenBuffer::CopyWholeScreen(EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation) {
    if (!graphics_ || !savedScreen_) return;
    graphics_->Blt(graphics_, reinterpret_cast<Pixel*>(savedScreen_.data()), operation, 0, 0, 0, 0, width_, height_,
                   width_ * sizeof(Pixel));
}

// The toolkit's way to the Graphics Output Protocol: rectangle copies, and a saved copy of the whole screen.
#pragma once

#include <cstdint>
#include <span>

#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/graphics_output.h"

struct SkRect;

class CScreenBuffer {
public:
    static CScreenBuffer& Instance();

    // Also forgets the saved copy.
    void Attach(EFI_GRAPHICS_OUTPUT_PROTOCOL* graphics, uint32_t width, uint32_t height);
    EFI_GRAPHICS_OUTPUT_PROTOCOL* Graphics() const { return graphics_; }
    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }

    // `pixels` is a buffer of the screen's size.
    void BlitRects(std::span<const SkRect> rects, void* pixels);
    void Capture();
    // The copy stays, so it can be restored again.
    void Restore();

private:
    void CopyWholeScreen(EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation);

    EFI_GRAPHICS_OUTPUT_PROTOCOL* graphics_ = nullptr;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    PoolBuffer savedScreen_;
};

// Chooses the graphics mode, and keeps the screen's content across a text prompt.
#pragma once

#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/graphics_output.h"

// 0 x 0 without Graphics Output.
EFI_STATUS GetScreenResolution(size_t* width, size_t* height);
// Sets the mode nearest to the given size and gives back the size of that mode.
EFI_STATUS SetGraphicsModeNearest(size_t* width, size_t* height);
// Handler of HOOK_BEFORE_LEGACY_BOOT and HOOK_BEFORE_EFI_BOOT.
void SelectGraphicsModeFromEdid();

// A picture in blit pixels, row after row without padding.
struct BltImage {
    PoolBuffer buffer;
    size_t width = 0;
    size_t height = 0;

    // Zero-filled; empty when a dimension is 0 or the memory cannot be had.
    static BltImage Allocate(size_t width, size_t height);

    bool Empty() const { return width == 0; }
    EFI_GRAPHICS_OUTPUT_BLT_PIXEL* Row(size_t row) const {
        // Blt takes its source through the same pointer as its destination.
        return const_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(buffer.As<EFI_GRAPHICS_OUTPUT_BLT_PIXEL>()) + row * width;
    }
};

// Empty when that part of the screen cannot be read.
BltImage CaptureScreen(size_t x, size_t y, size_t width, size_t height);
BltImage CaptureWholeScreen();
void DrawWholeScreen(const BltImage& screen);

// Empty unless the logo is on the screen: the text POST screen is drawn afresh instead.
BltImage SaveGraphicsScreen();
void RestoreGraphicsScreen(const BltImage& screen);

void ScaleImageBilinear(const BltImage& source, BltImage& target);

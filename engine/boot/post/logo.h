// Finds, scales, places and draws the POST pictures.
#pragma once

#include "platform/uefi/protocols/graphics_output.h"

struct BOOT_FLOW_ENTRY;

struct ScreenRect {
    size_t x;
    size_t y;
    size_t width;
    size_t height;
};

// The screen size when a logo was last drawn; a loader is started in that mode. Zero before that.
extern size_t gPostScreenWidth;
extern size_t gPostScreenHeight;

// Handlers of HOOK_DRAW_POST_SCREEN.
void ShowPostLogoAndPrompt();
void ClearPostTextArea();
void DrawPostImageFile();
void DrawPostImage4K();

// Draws the small logo of the text POST screen and returns its height in pixels, 0 when there is none.
size_t DrawTextScreenLogo(intptr_t x, intptr_t y);
EFI_STATUS DrawOemLogo(const BOOT_FLOW_ENTRY& row);

// `placement` is a badging display attribute. Returns the part of the screen that was drawn on.
ScreenRect DrawBltAtPosition(EFI_GRAPHICS_OUTPUT_BLT_PIXEL* pixels, uint32_t placement, size_t width, size_t height,
                             intptr_t x, intptr_t y, size_t rowLength);

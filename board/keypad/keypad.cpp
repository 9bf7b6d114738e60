#include "board/keypad/keypad.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "board/console/key_input.h"
#include "board/keypad/keypad_face.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/hosted_window.h"
#include "platform/uefi/private/pointer_device.h"
#include "platform/uefi/protocols/graphics_output.h"

namespace {

// The keypad opens in the lower right corner, above the pages' footer, where it covers no field and no button.
constexpr float kDesignWidth = 1024;
constexpr float kDesignHeight = 768;
constexpr float kRightMargin = 6;
constexpr float kBottomMargin = 73;

EFI_GRAPHICS_OUTPUT_PROTOCOL* gScreen;
KeypadFace gFace;
uint32_t gLeft, gTop;
bool gButtonWasDown;

void Change(const HostedWindowProtocol& window, const KeypadFace& face) {
    if (std::exchange(gFace, face) == face || !window.Visible || !gScreen) return;
    std::vector<uint32_t> pixels(gFace.Width() * gFace.Height());
    gFace.Draw(pixels);
    gScreen->Blt(gScreen, reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(pixels.data()), EfiBltBufferToVideo, 0, 0,
                 gLeft, gTop, gFace.Width(), gFace.Height(), 0);
}

EFI_STATUS Start(HostedWindowProtocol*) {
    if (!gScreen) return EFI_NOT_READY;
    const auto width = static_cast<float>(gScreen->Mode->Info->HorizontalResolution);
    const auto height = static_cast<float>(gScreen->Mode->Info->VerticalResolution);
    gFace = {.scale = std::min(width / kDesignWidth, height / kDesignHeight)};
    gLeft = static_cast<uint32_t>(width - kRightMargin * gFace.scale) - gFace.Width();
    gTop = static_cast<uint32_t>(height - kBottomMargin * height / kDesignHeight) - gFace.Height();
    return EFI_SUCCESS;
}

template <bool visible>
EFI_STATUS SetVisible(HostedWindowProtocol* self) {
    self->Visible = visible;
    gFace.hovered = gFace.pressed = 0;
    return EFI_SUCCESS;
}

// A keypad of another size keeps its lower right corner where it was, on the screen.
void MoveForSize(const KeypadFace& from, const KeypadFace& to) {
    const auto keep = [](uint32_t start, uint32_t oldSize, uint32_t newSize) {
        return static_cast<uint32_t>(std::max<int64_t>(0, int64_t{start} + oldSize - newSize));
    };
    gLeft = keep(gLeft, from.Width(), to.Width());
    gTop = keep(gTop, from.Height(), to.Height());
}

// Hiding sets no mode, and leaves the keys as they were.
EFI_STATUS SetInputMode(HostedWindowProtocol* self, HOSTED_INPUT_MODE mode) {
    if (mode != HOSTED_INPUT_DIGITS && mode != HOSTED_INPUT_TEXT) return EFI_SUCCESS;
    KeypadFace face = gFace;
    face.layout = mode == HOSTED_INPUT_TEXT ? KeypadLayout::kText : KeypadLayout::kDigits;
    if (face.layout == gFace.layout) return EFI_SUCCESS;
    face.shifted = false;
    MoveForSize(gFace, face);
    Change(*self, face);
    return EFI_SUCCESS;
}

void Press(KeypadFace& face, char16_t key) {
    if (key == KeypadFace::kShift) {
        face.shifted = !face.shifted;
    } else {
        InjectKey(face.Typed(key));
    }
}

// The host calls this in every pass of its main loop, which makes it the safe moment to read the pointer and to draw.
EFI_STATUS FollowPointer(HostedWindowProtocol* self, PointerDeviceProtocol* pointer) {
    uint32_t x, y, z;
    uint32_t button = POINTER_BUTTON_NONE;
    const bool isInside = pointer && self->Visible && !EFI_ERROR(pointer->GetPosition(pointer, &x, &y, &z));
    if (isInside) pointer->GetButtons(pointer, &button);
    const bool isDown = button == POINTER_BUTTON_LEFT;
    const bool wasDown = std::exchange(gButtonWasDown, isDown);

    KeypadFace face = gFace;
    face.hovered = isInside ? face.KeyAt(x - gLeft, y - gTop) : 0;
    if (face.pressed != face.hovered) face.pressed = 0;
    if (isDown && !wasDown) face.pressed = face.hovered;
    // On the release: Enter closes the keypad, and a button that was still down would then press what lies beneath.
    if (!isDown && face.pressed != 0) Press(face, std::exchange(face.pressed, 0));
    Change(*self, face);
    return EFI_SUCCESS;
}

EFI_STATUS GetSize(HostedWindowProtocol*, uint32_t* width, uint32_t* height) {
    *width = gFace.Width();
    *height = gFace.Height();
    return EFI_SUCCESS;
}

EFI_STATUS SetPosition(HostedWindowProtocol*, uint32_t, uint32_t y, uint32_t x) {
    gLeft = x;
    gTop = y;
    return EFI_SUCCESS;
}

EFI_STATUS GetPosition(HostedWindowProtocol*, uint32_t, uint32_t* y, uint32_t* x) {
    *x = gLeft;
    *y = gTop;
    return EFI_SUCCESS;
}

EFI_STATUS SetGraphicsOutput(HostedWindowProtocol*, EFI_GRAPHICS_OUTPUT_PROTOCOL* outputs, size_t count) {
    gScreen = count > 0 ? outputs : nullptr;
    return EFI_SUCCESS;
}

EFI_STATUS GetFrame(HostedWindowProtocol*, void* pixels) {
    gFace.Draw({static_cast<uint32_t*>(pixels), gFace.Width() * gFace.Height()});
    return EFI_SUCCESS;
}

HostedWindowProtocol gKeypad = {
    .Start = Start,
    .Show = SetVisible<true>,
    .Hide = SetVisible<false>,
    .SetInputMode = SetInputMode,
    .GetSize = GetSize,
    .SetPosition = SetPosition,
    .GetPosition = GetPosition,
    .SetPointerDevice = FollowPointer,
    .Stop = SetVisible<false>,
    .SetGraphicsOutput = SetGraphicsOutput,
    .GetFrame = GetFrame,
};

}  // namespace

void InstallKeypad() { InstallProtocol(&gKeypad); }

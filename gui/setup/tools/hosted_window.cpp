#include "gui/setup/tools/hosted_window.h"

#include <algorithm>
#include <new>
#include <utility>

#include "gui/toolkit/application.h"
#include "gui/toolkit/compositor.h"
#include "gui/toolkit/controls/hosted_window.h"
#include "gui/toolkit/event_manager.h"
#include "gui/toolkit/screen.h"
#include "gui/toolkit/screen_buffer.h"
#include "platform/graphics/bitmap.h"
#include "platform/runtime/services.h"
#include "platform/uefi/protocols/graphics_output.h"

namespace {

using Pixel = EFI_GRAPHICS_OUTPUT_BLT_PIXEL;

struct Rectangle {
    size_t x, y, width, height;
};

HostedWindowProtocol* gClient;
CHostedWindow* gWindow;
bool gShownByToggle;   // a page showed it, and it is the page's
bool gShownForEdit;    // an edit box showed it for its own input
bool gHiddenForPopup;  // a page that wants it out of the way is on top

// What the client is given in place of the screen and the pointer.
EFI_GRAPHICS_OUTPUT_PROTOCOL gHostedGraphics;
PointerDeviceProtocol gHostedPointer;

EFI_GRAPHICS_OUTPUT_PROTOCOL* RealGraphics() { return CScreenBuffer::Instance().Graphics(); }

// Null when the board has no pointer.
PointerDeviceProtocol* RealPointer() {
    const CPointerSource* source = CEventManager::Instance().pointerDevice;
    return source ? source->protocol : nullptr;
}

Rectangle ClientRectangle() {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    gClient->GetPosition(gClient, 0, &y, &x);
    gClient->GetSize(gClient, &width, &height);
    return {x, y, width, height};
}

// The edges belong to the frame, and so does the pointer while it drags that. The client may ask before the window
// is made and while it is let go.
bool IsInside(uint32_t x, uint32_t y) {
    if (!gClient || !gWindow || !gClient->Visible || gWindow->dragEnabled) return false;
    const Rectangle client = ClientRectangle();
    return client.x < x && x < client.x + client.width && client.y < y && y < client.y + client.height;
}

// The client may call these at any time, also after setup let it go, and with any arguments.
EFI_STATUS HostedPointerGetState(PointerDeviceProtocol*, uint32_t* x, uint32_t* y, uint32_t* z) {
    if (!x || !y || !z) return EFI_INVALID_PARAMETER;
    if (gClient && !gClient->Visible) return EFI_UNSUPPORTED;
    if (gClient && RealPointer() && !EFI_ERROR(RealPointer()->GetPosition(RealPointer(), x, y, z)) &&
        IsInside(*x, *y)) {
        return EFI_SUCCESS;
    }
    *x = *y = *z = 0;
    return EFI_NOT_READY;
}

EFI_STATUS HostedPointerPassThrough(PointerDeviceProtocol* self, uint32_t* code) {
    if (!code) return EFI_INVALID_PARAMETER;
    uint32_t x, y, z;
    const EFI_STATUS status = HostedPointerGetState(self, &x, &y, &z);
    if (status == EFI_SUCCESS) return RealPointer()->GetButtons(RealPointer(), code);
    *code = POINTER_BUTTON_NONE;
    return status;
}

// Calls `copy` with the positions in the frame and in the buffer of each row's part that lies inside the client.
template <typename Function>
void ForEachRowInside(const Rectangle& client, const Rectangle& area, Function copy) {
    const size_t left = std::max(area.x, client.x);
    const size_t right = std::min(area.x + area.width, client.x + client.width);
    const size_t bottom = std::min(area.y + area.height, client.y + client.height);
    for (size_t y = std::max(area.y, client.y); y < bottom && left < right; ++y) {
        copy((y - client.y) * client.width + left - client.x, (y - area.y) * area.width + left - area.x, right - left);
    }
}

// Null until a frame of the client's present size has been shown.
const Pixel* ShownFrame(const Rectangle& client) {
    const SkBitmap* image = gWindow->GetImageView()->GetImage();
    const bool fits =
        image && std::cmp_equal(image->width(), client.width) && std::cmp_equal(image->height(), client.height);
    return fits ? reinterpret_cast<const Pixel*>(image->getPixels()) : nullptr;
}

void ReadFromFrame(Pixel* buffer, const Rectangle& area) {
    const Rectangle client = ClientRectangle();
    const Pixel* frame = ShownFrame(client);
    if (!frame || !buffer) return;
    ForEachRowInside(client, area, [&](size_t inFrame, size_t inBuffer, size_t count) {
        std::copy_n(frame + inFrame, count, buffer + inBuffer);
    });
}

EFI_STATUS WriteToFrame(const Pixel* buffer, const Rectangle& area) {
    gWindow->GetView()->SetVisible(buffer != nullptr);
    if (!buffer) return EFI_SUCCESS;
    const Rectangle client = ClientRectangle();
    if (std::max(client.width, client.height) > SkBitmap::kMaxSide) return EFI_UNSUPPORTED;
    const size_t pixelCount = client.width * client.height;
    if (area.width == client.width && area.height == client.height) {
        gWindow->UpdateFrame({reinterpret_cast<const uint8_t*>(buffer), pixelCount * sizeof(Pixel)});
        return EFI_SUCCESS;
    }

    PoolBuffer bytes = PoolBuffer::Allocate(pixelCount * sizeof(Pixel));
    Pixel* frame = bytes.As<Pixel>();
    if (!frame) return EFI_OUT_OF_RESOURCES;
    if (const Pixel* shown = ShownFrame(client)) std::copy_n(shown, pixelCount, frame);
    ForEachRowInside(client, area, [&](size_t inFrame, size_t inBuffer, size_t count) {
        std::copy_n(buffer + inBuffer, count, frame + inFrame);
    });
    gWindow->UpdateFrame(bytes.Bytes());
    return EFI_SUCCESS;
}

EFI_STATUS HostedBlt(EFI_GRAPHICS_OUTPUT_PROTOCOL*, Pixel* buffer, EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation,
                     size_t sourceX, size_t sourceY, size_t targetX, size_t targetY, size_t width, size_t height,
                     size_t) {
    if (!gWindow) return EFI_NOT_FOUND;
    if (operation == EfiBltBufferToVideo) return WriteToFrame(buffer, {targetX, targetY, width, height});
    if (operation == EfiBltVideoToBltBuffer) ReadFromFrame(buffer, {sourceX, sourceY, width, height});
    return EFI_SUCCESS;
}

void ReleaseClient() {
    gClient->Hide(gClient);
    gClient->Stop(gClient);
    gClient->SetGraphicsOutput(gClient, nullptr, 0);
    gClient = nullptr;
    gShownByToggle = gShownForEdit = gHiddenForPopup = false;
}

// Gives the client its tables once, and makes the window once.
EFI_STATUS HostedWindowOpen() {
    if (!gClient) {
        if (const EFI_STATUS status = LocateProtocol(&gClient); EFI_ERROR(status)) return status;
        gHostedGraphics = {
            .QueryMode = [](auto*,
                            auto... arguments) { return RealGraphics()->QueryMode(RealGraphics(), arguments...); },
            .SetMode = [](auto*, uint32_t mode) { return RealGraphics()->SetMode(RealGraphics(), mode); },
            .Blt = HostedBlt,
            .Mode = RealGraphics()->Mode,
        };
        gHostedPointer = RealPointer() ? *RealPointer() : PointerDeviceProtocol{};
        gHostedPointer.GetPosition = HostedPointerGetState;
        gHostedPointer.GetButtons = HostedPointerPassThrough;
        gClient->SetPointerDevice(gClient, &gHostedPointer);
        gClient->SetGraphicsOutput(gClient, &gHostedGraphics, 1);
        gClient->Start(gClient);
    }
    if (gWindow) return EFI_SUCCESS;

    // Among the pages, so that it gets the pointer's events.
    gWindow = new (std::nothrow) CHostedWindow(CScreen::Instance().GetPageLayer(), gClient);
    if (!gWindow || !gWindow->GetView()) {
        ReleaseClient();
        return EFI_NOT_FOUND;
    }
    gWindow->Release();  // The page layer owns it.
    gWindow->GetView()->SetVisible(false);
    if (CView* cursor = CCompositor::Instance().cursorView) cursor->BringToFront();
    return EFI_SUCCESS;
}

void HostedWindowShow() {
    if (!gWindow) return;
    gClient->Show(gClient);
    gWindow->GetView()->SetVisible(true);
    gWindow->FetchFrame();
}

void TakeDown() {
    gClient->Hide(gClient);
    gWindow->GetView()->SetVisible(false);
    gWindow->GetView()->SendToBack();
}

}  // namespace

EFI_STATUS HostedWindowToggle() {
    if (const EFI_STATUS status = HostedWindowOpen(); EFI_ERROR(status)) return status;
    gShownByToggle = !gClient->Visible;
    if (!gShownByToggle) return TakeDown(), EFI_SUCCESS;
    HostedWindowShow();
    gWindow->GetView()->BringToFront();
    return EFI_SUCCESS;
}

void HostedWindowOpenForEdit(std::optional<HOSTED_INPUT_MODE> mode) {
    if (EFI_ERROR(HostedWindowOpen())) return;
    if (mode) gClient->SetInputMode(gClient, *mode);
    // A window that a page keeps open stays open when the edit ends.
    gShownForEdit = !(gShownByToggle && gClient->Visible);
    if (gShownForEdit && !gClient->Visible) HostedWindowShow();
    gWindow->GetView()->BringToFront();
}

void HostedWindowHide() {
    if (!gClient) return;
    if (std::exchange(gShownForEdit, false)) TakeDown();
    gClient->SetInputMode(gClient, HOSTED_INPUT_NONE);
}

bool IsHostedWindowPressed() { return gWindow && gWindow->IsPressed(); }

bool HostedWindowHitTest(uint32_t x, uint32_t y) {
    if (!gClient) return false;
    const bool inside = IsInside(x, y);
    gClient->SetPointerDevice(gClient, inside ? &gHostedPointer : nullptr);
    return inside;
}

// The popups and the front page want it out of the way while they are on top.
void PlaceHostedWindow(bool pageHidesIt) {
    if (!gClient) return;
    if (gHiddenForPopup) {
        if (pageHidesIt) return;
        gHiddenForPopup = false;
        HostedWindowToggle();
    } else if (gClient->Visible) {
        if (!pageHidesIt) return gWindow->GetView()->BringToFront();
        gHiddenForPopup = true;
        HostedWindowToggle();
    }
}

void HideHostedWindow() {
    if (!gClient) return;
    // Also when a popup has it out of the way: it is not to come back after that.
    if (gClient->Visible) TakeDown();
    gShownByToggle = gShownForEdit = gHiddenForPopup = false;
}

void CloseHostedWindow() {
    if (!gClient) return;
    gWindow->GetView()->SetVisible(false);
    gWindow->client = nullptr;
    gWindow = nullptr;
    ReleaseClient();
}

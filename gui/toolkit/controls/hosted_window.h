// Shows the window of another driver where that driver has placed it, in a frame by which the user can drag it.
#pragma once

#include "gui/toolkit/control.h"
#include "platform/uefi/private/hosted_window.h"

class CHostedWindow final : public CControl {
public:
    CHostedWindow(CView* parent, HostedWindowProtocol* windowClient);

    // Both fit the frame around the client's window first. The pixels are a whole window's, four bytes each.
    void UpdateFrame(std::span<const uint8_t> pixels);
    // With the pixels that the client gives when it is asked.
    void FetchFrame();

    CView* GetImageView() const { return image_; }
    bool IsPressed() const { return pressed_; }

    void OnPointerDown(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    void OnPointerUp(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    void OnPointerEnter(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/, CView* /*hit*/) override {}
    void OnPointerLeave(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/, CView* /*hit*/) override {}

    HostedWindowProtocol* client;  // null once it has been stopped

private:
    void FitAroundClient();
    void ShowPixels(std::span<const uint8_t> pixels);
    void KeepOnScreen();

    CView* image_;
    int32_t stripHeight_ = 15;
    bool pressed_ = false;
};

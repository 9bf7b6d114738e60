#include "gui/toolkit/controls/hosted_window.h"

#include <algorithm>

#include "gui/toolkit/view_updates.h"
#include "platform/graphics/bitmap.h"
#include "platform/runtime/pool.h"

namespace {

constexpr int32_t kBorder = 2;
constexpr int32_t kHeightPerStrip = 5;
constexpr uint32_t kFrameColor = 0xFFF08040;
constexpr uint32_t kBlankColor = 0xFFEFEFEF;

// Whatever the client says, sums of its coordinates must not overflow.
int32_t Bounded(uint32_t coordinate) {
    return static_cast<int32_t>(std::min<uint32_t>(coordinate, SkBitmap::kMaxSide));
}

}  // namespace

CHostedWindow::CHostedWindow(CView* parent, HostedWindowProtocol* windowClient)
    : CControl(parent), client(windowClient), image_(new CView(innerView_)) {
    image_->SetBackColor(kBlankColor);
    image_->SetFocusable(true);
    image_->SetHitTestable(true);
    view_->SetBackColor(kFrameColor);
    view_->SetFocusable(true);
}

void CHostedWindow::FitAroundClient() {
    if (!client) return;
    uint32_t x = 0, y = 0, width = 0, height = 0;
    client->GetPosition(client, 0, &y, &x);
    client->GetSize(client, &width, &height);
    if (height != 0) stripHeight_ = Bounded(height) / kHeightPerStrip;

    // The client learns of a drag only when it ends.
    if (!moveDrag.IsActive()) UpdatePosition(view_, Bounded(x) - kBorder, Bounded(y) - stripHeight_);
    UpdateSize(view_, Bounded(width) + 2 * kBorder, Bounded(height) + stripHeight_ + kBorder);
    UpdatePosition(image_, kBorder, stripHeight_);
    UpdateSize(image_, Bounded(width), Bounded(height));
}

void CHostedWindow::UpdateFrame(std::span<const uint8_t> pixels) {
    FitAroundClient();
    ShowPixels(pixels);
}

void CHostedWindow::FetchFrame() {
    if (!client) return;
    FitAroundClient();
    // A size that was cut is not the one that the client would fill.
    if (std::max(image_->GetWidth(), image_->GetHeight()) == SkBitmap::kMaxSide) return;
    PoolBuffer pixels = PoolBuffer::Allocate(sizeof(uint32_t) * image_->GetWidth() * image_->GetHeight());
    if (!pixels) return;
    client->GetFrame(client, pixels.data());
    ShowPixels(pixels.Bytes());
}

void CHostedWindow::ShowPixels(std::span<const uint8_t> pixels) {
    // The fourth byte of a client's pixel means nothing and is usually 0, which here would be transparent.
    PoolBuffer opaque = PoolBuffer::Allocate(pixels.size());
    if (!opaque) return;
    auto* bytes = opaque.As<uint8_t>();
    for (size_t i = 0; i < pixels.size(); ++i) bytes[i] = i % 4 == 3 ? UINT8_MAX : pixels[i];
    image_->SetShowImage(true);
    image_->SetImagePixels(bytes, pixels.size(), HostedWindowProtocol::kGuid);
}

void CHostedWindow::OnPointerDown(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    dragEnabled = hit == view_;
    CWidget::OnPointerDown(x, y, flags, hit);
    pressed_ = true;
}

void CHostedWindow::OnPointerUp(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    CWidget::OnPointerUp(x, y, flags, hit);
    pressed_ = dragEnabled = false;
    KeepOnScreen();
    if (client) client->SetPosition(client, 0, image_->GetAbsY(), image_->GetAbsX());
}

void CHostedWindow::KeepOnScreen() {
    if (gScreenWidth == 0 || gScreenHeight == 0) return;
    const int32_t lastX = static_cast<int32_t>(gScreenWidth) - view_->GetWidth();
    const int32_t lastY = static_cast<int32_t>(gScreenHeight) - view_->GetHeight();
    UpdatePosition(view_, std::max(std::min(view_->GetX(), lastX), 0), std::max(std::min(view_->GetY(), lastY), 0));
}

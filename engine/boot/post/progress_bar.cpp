#include "engine/boot/post/progress_bar.h"

#include <algorithm>

#include "engine/boot/post/post_screen.h"

PostProgressBar gProgressBar;

namespace {

constexpr EFI_GRAPHICS_OUTPUT_BLT_PIXEL kBlack{};
constexpr EFI_GRAPHICS_OUTPUT_BLT_PIXEL kGrey{0xC0, 0xC0, 0xC0, 0};
constexpr size_t kFrameThickness = 2;

void FillScreenRect(const ScreenRect& area, EFI_GRAPHICS_OUTPUT_BLT_PIXEL color) {
    if (!gQuietBoot || !gPostGop || area.width == 0 || area.height == 0) return;
    gPostGop->Blt(gPostGop, &color, EfiBltVideoFill, 0, 0, area.x, area.y, area.width, area.height, 0);
}

}  // namespace

EFI_STATUS PostProgressBar::Start(const ScreenRect& bounds, size_t steps) {
    if (steps == 0) return EFI_INVALID_PARAMETER;
    stepWidth_ = bounds.width / steps;
    bounds_ = bounds;
    bounds_.width = stepWidth_ * steps;
    started_ = true;
    return EFI_SUCCESS;
}

EFI_STATUS PostProgressBar::Advance() {
    if (!started_) return EFI_UNSUPPORTED;
    filledWidth_ += stepWidth_;
    if (ready_ && filledWidth_ <= bounds_.width) DrawProgressBarStep();
    return EFI_SUCCESS;
}

void PostProgressBar::MakeReady() {
    ready_ = true;
    Advance();
}

void PostProgressBar::DrawProgressBarStep() const {
    const auto [x, y, width, height] = bounds_;
    const size_t frame = std::min({kFrameThickness, width, height});
    FillScreenRect(bounds_, kBlack);
    FillScreenRect({x, y, filledWidth_, height}, kGrey);
    FillScreenRect({x, y, width, frame}, kGrey);
    FillScreenRect({x, y + height - frame, width, frame}, kGrey);
    FillScreenRect({x, y, frame, height}, kGrey);
    FillScreenRect({x + width - frame, y, frame, height}, kGrey);
}

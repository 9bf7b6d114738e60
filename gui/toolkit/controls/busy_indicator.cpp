#include "gui/toolkit/controls/busy_indicator.h"

#include "gui/toolkit/view_updates.h"
#include "platform/graphics/canvas.h"
#include "platform/uefi/private/picture_ids.h"

CBusyIndicator::CBusyIndicator(CView* parent) : CControl(parent) { tick_.repeat = true; }

void CBusyIndicator::SetTiming(uint8_t timing) {
    constexpr uint32_t kTickMilliseconds[] = {33, 33, 33, 33, 500, 62};
    if (timing >= std::size(kTickMilliseconds)) return;
    tick_.duration = kTickMilliseconds[timing];
    if (timing <= BUSY_SLOW_FAN) slowFrames_ = timing == BUSY_SLOW_FAN;
    frame_ %= FrameCount();
}

void CBusyIndicator::Run(bool start) {
    tickCount_ = 0;
    if (start) {
        tick_.Start();
    } else {
        tick_.Stop();
        angle_ = 0;
    }
    view_->Invalidate();
}

uint32_t CBusyIndicator::FrameCount() const {
    return 1 + (slowFrames_ ? PICTURE_FAN_SLOW_0 - PICTURE_FAN_SLOW_9 : PICTURE_FAN_FAST_0 - PICTURE_FAN_FAST_5);
}

void CBusyIndicator::OnTick() {
    constexpr uint32_t kDegreesPerTick = 24;
    angle_ = (angle_ + kDegreesPerTick) % 360;
    frame_ = (frame_ + 1) % FrameCount();
    view_->Invalidate();
    ++tickCount_;
    if (tickCallback) tickCallback(tickCount_);
}

uint16_t CBusyIndicator::CurrentPictureId() const {
    if (rotatingPictureId != 0) return rotatingPictureId;
    if (stillPictureId != 0) return stillPictureId;
    return static_cast<uint16_t>((slowFrames_ ? PICTURE_FAN_SLOW_0 : PICTURE_FAN_FAST_0) - frame_);
}

void CBusyIndicator::Draw(SkCanvas& canvas) {
    CWidget::Draw(canvas);
    const SkBitmap* picture = LoadPicture({CurrentPictureId(), pictures[LOOK_NORMAL].set});
    if (!picture) return;
    const SkRect area = SkRect::MakeWH(view_->GetWidth(), view_->GetHeight());
    canvas.save();
    if (rotatingPictureId != 0 && rotate) canvas.rotate(static_cast<float>(angle_), area.right / 2, area.bottom / 2);
    canvas.drawBitmapRect(*picture, nullptr, area);
    canvas.restore();
}

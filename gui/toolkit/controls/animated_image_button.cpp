#include "gui/toolkit/controls/animated_image_button.h"

#include "gui/toolkit/view_updates.h"

void CAnimatedImageButton::SetProperties(PropertyList properties) {
    CControl::SetProperties(properties);
    ShowPicture(picture_, pictures[LOOK_NORMAL]);
}

void CAnimatedImageButton::Refresh() {
    if (state_ != CONTROL_STATE_DISABLED && !hovered_) ShowPicture(picture_, pictures[LOOK_NORMAL]);
}

void CAnimatedImageButton::OnClick(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/, CView* /*hit*/) {
    if (!IsInert() && HasActionCode()) ReportAlways(CONTROL_EVENT_ACTIVATED);
}

void CAnimatedImageButton::Animate(const Motion& motion) {
    motion_ = motion;
    if (!motion.growToWidth) ShowPicture(overlay_, pictures[LOOK_NORMAL]);
    animation_.Start();
}

void CAnimatedImageButton::OnAnimationStep(uint32_t /*id*/, double progress) {
    if (motion_.growToWidth) return UpdateWidth(picture_, Interpolate(0, *motion_.growToWidth, progress));
    overlay_->SetAlpha(static_cast<uint8_t>(UINT8_MAX - Interpolate(motion_.startAlpha, motion_.endAlpha, progress)));
    UpdatePosition(picture_, Interpolate(motion_.startX, motion_.endX, progress),
                   Interpolate(motion_.startY, motion_.endY, progress));
}

void CAnimatedImageButton::OnAnimationEnd(uint32_t /*id*/) {
    HidePicture(overlay_);
    if (!motion_.growToWidth) UpdatePosition(picture_, motion_.finalX, motion_.finalY);
}

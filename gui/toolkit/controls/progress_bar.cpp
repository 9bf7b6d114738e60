#include "gui/toolkit/controls/progress_bar.h"

#include <algorithm>

#include "gui/toolkit/view_updates.h"

namespace {

constexpr int32_t kBorder = 1;
constexpr uint32_t kTrackColor = 0xFFFFFFFF;
constexpr uint32_t kBarColor = 0xFFF08040;
constexpr uint64_t kPercent = 100;

}  // namespace

CProgressBar::CProgressBar(CView* parent) : CControl(parent), bar_(new CView(innerView_)) {
    UpdatePosition(bar_, kBorder, kBorder);
    view_->SetBackColor(kTrackColor);
}

void CProgressBar::OnWidthChanged() {
    CControl::OnWidthChanged();
    UpdateWidth(bar_, innerView_->GetWidth() - kBorder);
}

void CProgressBar::OnHeightChanged() {
    CControl::OnHeightChanged();
    UpdateHeight(bar_, innerView_->GetHeight() - 2 * kBorder);
}

void CProgressBar::SetProperties(PropertyList properties) {
    CControl::SetProperties(properties);
    ApplyBackColor(bar_, backColors[LOOK_NORMAL]);
}

void CProgressBar::BindValue(ValueBytes value, uint32_t maximum) {
    CControl::BindValue(std::move(value), maximum);
    if (value_.empty()) return;
    const uint64_t percent = ValueAs<uint32_t>(value_) * kPercent / (maximum != 0 ? maximum : kPercent);
    const uint64_t track = std::max(view_->GetWidth() - 2 * kBorder, 0);
    UpdateWidth(bar_, static_cast<int32_t>(track * std::min(percent, kPercent) / kPercent));
    UpdateBackColor(bar_, kBarColor);
}

void CProgressBar::SetState(uint32_t state) {
    CControl::SetState(state);
    if (state == CONTROL_STATE_DISABLED) ApplyBackColor(bar_, backColors[LOOK_DISABLED]);
}

#include "gui/toolkit/controls/image_control.h"

#include "gui/toolkit/view_updates.h"

void CImageControl::SetProperties(PropertyList properties) {
    CControl::SetProperties(properties);
    if (!pictures[LOOK_HOVERED].IsPresent()) overlay_->SetAlpha(0);
    ApplyBackColor(picture_, backColors[LOOK_NORMAL]);
}

void CImageControl::Refresh() {
    if (state_ == CONTROL_STATE_DISABLED) {
        ShowPicture(picture_, pictures[LOOK_DISABLED]);
    } else if (hovered_) {
        ShowPicture(overlay_, pictures[LOOK_HOVERED]);
    } else {
        ShowPicture(picture_, pictures[LOOK_NORMAL]);
    }
}

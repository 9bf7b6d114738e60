#include "gui/toolkit/controls/image_button.h"

#include "gui/toolkit/view_updates.h"

void CImageButton::OnActivate() {
    const Ref<CView> keepAlive(view_);
    Report(CONTROL_EVENT_ACTIVATED);
    Refresh();
}

void CImageButton::Refresh() {
    const DISPLAY_STATE look = GetLook();
    if (look == LOOK_HOVERED || look == LOOK_FOCUS_HOVER) {
        if (pictures[LOOK_HOVERED].IsPresent()) ShowPicture(picture_, PictureOf(on ? LOOK_FOCUS_HOVER : LOOK_FOCUSED));
    } else if (on) {
        ShowPicture(picture_, PictureOf(LOOK_HOVERED));
    } else {
        ShowPicture(picture_, PictureOf(look == LOOK_FOCUSED ? LOOK_FOCUSED : LOOK_NORMAL));
    }

    if (on && look == LOOK_FOCUSED) {
        ShowPicture(overlay_, PictureOf(LOOK_FOCUSED));
    } else {
        HidePicture(overlay_);
    }
}

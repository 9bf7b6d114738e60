// A clickable picture that is on or off. Off it shows the normal picture, or the focused one when it is lit; on it
// shows the hovered picture, or the focused-and-hovered one under the pointer.
#pragma once

#include "gui/toolkit/controls/image_control.h"

class CImageButton final : public CImageControl {
public:
    explicit CImageButton(CView* parent) : CImageControl(parent) {}

    void OnClick(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/, CView* /*hit*/) override { ActivateOnClick(); }
    bool OnKeyAction(uint32_t action) override { return ActivateOnEnter(action); }
    void OnActivate() override;
    void Refresh() override;

    bool on = false;  // set by the owner, who then refreshes

private:
    PICTURE_SOURCE PictureOf(DISPLAY_STATE look) const { return {pictures[look].id, pictures[LOOK_NORMAL].set}; }
};

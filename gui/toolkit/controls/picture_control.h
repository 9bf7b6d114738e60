// The base of the controls that are a picture, with a second picture that can lie over it.
#pragma once

#include "gui/toolkit/controls/reactive_control.h"

class CPictureControl : public CReactiveControl {
public:
    void OnWidthChanged() override;
    void OnHeightChanged() override;
    CView* GetChildHost() override { return picture_; }

protected:
    explicit CPictureControl(CView* parent);

    CView* picture_;
    CView* overlay_;
};

// A picture or a plain area of colour. Its hover picture, once shown, stays over it.
#pragma once

#include "gui/toolkit/controls/picture_control.h"

class CImageControl : public CPictureControl {
public:
    explicit CImageControl(CView* parent) : CPictureControl(parent) {}

    void SetProperties(PropertyList properties) override;
    void Refresh() override;
};

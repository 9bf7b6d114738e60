// Draws the line of a separator: as thick as its view is high, in the view's fore colour.
#pragma once

#include "gui/toolkit/view_controller.h"

class CSeparatorPainter : public CViewController {
public:
    explicit CSeparatorPainter(CView* parent) : CViewController(parent) {}
    void Draw(SkCanvas& canvas) override;
};

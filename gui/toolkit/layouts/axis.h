// A view's geometry along either axis, so that rows and columns share their code.
#pragma once

#include "gui/toolkit/application.h"
#include "gui/toolkit/view_updates.h"

inline int32_t PositionAlong(SCROLL_AXIS axis, const CView* view) {
    return axis == AXIS_VERTICAL ? view->GetY() : view->GetX();
}

inline int32_t LengthAlong(SCROLL_AXIS axis, const CView* view) {
    return axis == AXIS_VERTICAL ? view->GetHeight() : view->GetWidth();
}

inline void MoveAlong(SCROLL_AXIS axis, CView* view, int32_t position) {
    axis == AXIS_VERTICAL ? UpdateY(view, position) : UpdateX(view, position);
}

inline int32_t ScaleAlong(SCROLL_AXIS axis, int32_t value) {
    return axis == AXIS_VERTICAL ? ScaleY(value) : ScaleX(value);
}

// Whether the view reaches beyond that edge of the area.
inline bool Overhangs(SCROLL_AXIS axis, SCROLL_EDGE edge, const CView* view, const CView* area) {
    const int32_t start = axis == AXIS_VERTICAL ? area->LocalYOf(view) : area->LocalXOf(view);
    return edge == EDGE_START ? start < 0 : start + LengthAlong(axis, view) > LengthAlong(axis, area);
}

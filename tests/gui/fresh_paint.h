#pragma once

#include "gui/toolkit/compositor.h"
#include "gui/toolkit/view.h"

namespace sim {

// Paints every view afresh into a black back buffer and flushes the whole screen, so that what is shown owes nothing
// to what earlier passes left: the screen that the toolkit's partial repaints must always equal.
inline void PaintEverythingAfresh() {
    CCompositor& compositor = CCompositor::Instance();
    CView* root = compositor.GetRootView();
    compositor.GetBackBuffer()->bitmap.eraseARGB(0xFF, 0, 0, 0);
    root->DropSurfaces();
    compositor.OnEvent(GUI_EVENT_RENDER, 0);
    root->InvalidateRect();
    compositor.OnEvent(GUI_EVENT_FLUSH, 0);
}

}  // namespace sim

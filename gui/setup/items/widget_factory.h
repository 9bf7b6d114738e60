// Makes the widget that a layout type names.
#pragma once

#include "gui/toolkit/layout_types.h"

class CView;

// The view of the new widget, which the parent owns; a plain view (LAYOUT_PLAIN_VIEW) has no parent and belongs to
// the item that asked for it. Null for a type that has no widget.
CView* CreateWidget(LAYOUT_TYPE type, CView* parent);

// The interface of layout managers, which place the children of a view.
#pragma once

#include "gui/toolkit/ref_counted.h"

class CView;

// Starts with one reference; CView::SetLayout adds its own: view->SetLayout(MakeRef<CLinearLayout>().get()).
class CLayout : public CRefCounted {
public:
    virtual void Layout(CView* view) = 0;
    virtual void ChildAdded(CView* /*view*/, CView* /*child*/) {}
    // The child may already be destroyed: compare the pointer, never follow it.
    virtual void ChildRemoved(CView* /*view*/, CView* /*child*/) {}
    virtual void AddItem(CView* /*child*/) {}
    // Relinks the view's children in the order of the layout's items, then lays them out.
    virtual void ApplyItemOrder(CView* /*view*/) {}
};

// The base of the layouts that keep their children in an order of their own. That order outlasts a child being brought
// to the front, as a row is while its drop-down is open and an item is while it is dragged.
#pragma once

#include <span>
#include <vector>

#include "gui/toolkit/layout.h"

class CItemLayout : public CLayout {
public:
    void Layout(CView* view) final;
    void ChildAdded(CView* view, CView* child) override;
    void ChildRemoved(CView* view, CView* child) override;
    void AddItem(CView* child) final { items_.push_back(child); }
    void ApplyItemOrder(CView* view) final;

    std::span<CView* const> Items() const { return items_; }

protected:
    virtual void PlaceItems(CView* view) = 0;

    std::vector<CView*> items_;

private:
    bool EndsWithItems(const CView* view) const;

    bool placing_ = false;
};

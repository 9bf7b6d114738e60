// The base of the layouts whose items the user rearranges: an item dragged past the middle of its neighbour takes that
// neighbour's place, and settles there when it is let go.
#pragma once

#include "gui/toolkit/control.h"
#include "gui/toolkit/layouts/item_layout.h"

class CReorderLayout : public CItemLayout {
public:
    void ChildAdded(CView* view, CView* child) override;
    // Along which the items change places.
    virtual SCROLL_AXIS Axis() const = 0;

protected:
    struct Slot {
        int32_t x = 0, y = 0;
    };

    // Where each item rests. The entry of a hidden item is not used.
    virtual std::vector<Slot> ComputeSlots(const CView* view) = 0;
    // Keeps a dragged item within the margins.
    virtual void Confine(CView* item) const = 0;

    static int32_t KeepInside(int32_t position, int32_t length, int32_t room, int32_t margin);

private:
    void PlaceItems(CView* view) final;
    void OnDrag(CView* item);
    bool SwapWithNeighbour(const CView* item, bool forward);
    size_t IndexOf(const CView* item) const;

    int32_t lastDragPosition_ = 0;
    const CView* draggedItem_ = nullptr;
};

// A scrolling column or row whose items the user can drag into another order, such as the boot priorities.
// Its value is the 16-bit ids of its items, and each release of the pointer reports them in their new order.
#pragma once

#include "gui/toolkit/containers/scrolling_container.h"
#include "gui/toolkit/layouts/column_scroll_layout.h"

class CColumnScrollPanel final : public CScrollingContainer {
public:
    explicit CColumnScrollPanel(CView* parent);

    void ResetScroll();
    // In the order in which the items are shown.
    std::vector<uint16_t> ItemIds() const;

    void OnPointerUp(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    bool OnKeyAction(uint32_t action) override;
    void OnWidthChanged() override { Arrange(); }
    void OnHeightChanged() override { Arrange(); }
    void OnNotify(uint32_t code) override;
    void SetProperties(PropertyList properties) override;
    void BindValue(ValueBytes value, uint32_t option = 0) override;

private:
    void Arrange();
    bool FocusEnd(SCROLL_EDGE edge);
    void RevealIfOutOfSight(CView* item);
    void RevealWhole(const CView* item);
    void ShowWholeItems();
    bool TakesKey(uint32_t notification) const;

    Ref<CColumnScrollLayout> layout_ = MakeRef<CColumnScrollLayout>();
    // A strip too short for all its items moves by whole ones, and leaves out those that it would cut.
    bool wholeItems_ = false;
    const CView* held_ = nullptr;  // the item that the pointer holds, which stays in sight meanwhile
};

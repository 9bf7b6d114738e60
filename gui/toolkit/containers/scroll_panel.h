// A grid whose items the user can drag into another order. The focus then visits them from left to right.
#pragma once

#include "gui/toolkit/containers/container.h"
#include "gui/toolkit/layouts/scroll_panel_layout.h"

class CScrollPanel final : public CContainer {
public:
    explicit CScrollPanel(CView* parent);

    void OnPointerUp(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    bool OnKeyAction(uint32_t action) override;
    void OnWidthChanged() override { FillWidthWith(panel_); }
    void OnHeightChanged() override { FillHeightWith(panel_); }
    void SetProperties(PropertyList properties) override;
    CView* GetChildHost() override { return panel_; }

private:
    CView* panel_;
    Ref<CScrollPanelLayout> layout_ = MakeRef<CScrollPanelLayout>();
};

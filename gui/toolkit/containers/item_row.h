// The row of one question: its controls side by side, over a bar that lights up with the focus and the pointer.
#pragma once

#include "gui/toolkit/containers/container.h"
#include "gui/toolkit/layouts/flow_layout.h"

class CItemRow final : public CContainer {
public:
    explicit CItemRow(CView* parent);

    // Keys reach a row as notifications from its controls.
    bool OnKeyAction(uint32_t /*action*/) override { return false; }
    void OnWidthChanged() override;
    void OnHeightChanged() override;
    void OnNotify(uint32_t code) override;
    void SetProperties(PropertyList properties) override;
    CView* GetChildHost() override { return flow_; }

private:
    void OnKeyNotification(uint32_t code);
    void ShowHighlight();
    void HideHighlight();

    CView* sideBar_;
    CView* flow_;
    Ref<CFlowLayout> layout_ = MakeRef<CFlowLayout>();
    uint32_t mode_ = ROW_MODE_PASS_KEYS;
    bool childFocused_ = false;
};

// A two-sided switch. It never changes its own value: it asks its owner for the other one, and is bound again.
#pragma once

#include "gui/toolkit/controls/reactive_control.h"

class CCheckBox final : public CReactiveControl {
public:
    explicit CCheckBox(CView* parent);

    bool IsChecked() const { return checked_; }

    void OnClick(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    void OnPointerEnter(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    void OnPointerLeave(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    bool OnKeyAction(uint32_t action) override { return ActivateOnEnter(action); }
    void OnWidthChanged() override;
    void OnHeightChanged() override;
    void OnActivate() override;
    void SetProperties(PropertyList properties) override;
    // The picture follows at the next Refresh.
    void BindValue(ValueBytes value, uint32_t option = 0) override;
    CView* GetChildHost() override { return picture_; }
    void Refresh() override;

private:
    void ApplyPictureProperty(const PROPERTY_NODE& property);
    void Arrange();

    CView* picture_;
    std::array<CTextView*, 2> legends_{};
    uint8_t legendMode_ = LEGEND_ON_OFF;
    PerLook<PICTURE_SOURCE> checkedPictures_{};
    PerLook<PICTURE_SOURCE> uncheckedPictures_{};
    DISPLAY_STATE pictureLook_ = LOOK_NORMAL;  // the last look that had pictures
    bool checked_ = false;
};

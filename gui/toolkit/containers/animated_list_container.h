// A list that slides in when the pointer touches its top-right corner, and out when the pointer leaves it to the left.
// Its items can take the focus only while it is open.
#pragma once

#include "gui/toolkit/containers/container.h"
#include "gui/toolkit/layouts/linear_layout.h"

class CAnimatedListContainer final : public CContainer, private CAnimationListener {
public:
    explicit CAnimatedListContainer(CView* parent);

    bool IsOpen() const { return open_; }

    void OnPointerEnter(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    void OnPointerLeave(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    bool OnKeyAction(uint32_t action) override;
    void OnWidthChanged() override { FillWidthWith(list_); }
    void OnHeightChanged() override { FillHeightWith(list_); }
    void OnNotify(uint32_t code) override;
    void SetProperties(PropertyList properties) override;
    CView* GetChildHost() override { return list_; }

private:
    void Slide(bool open);
    void OnAnimationStep(uint32_t id, double progress) override;
    void OnAnimationEnd(uint32_t id) override;

    static constexpr uint32_t kSlideMilliseconds = 700;
    CView* list_;
    Ref<CLinearLayout> layout_ = MakeRef<CLinearLayout>(AXIS_VERTICAL);
    CAnimation slide_{kSlideMilliseconds, EaseInCubic, this};
    std::optional<int32_t> restingX_;  // taken at the first opening
    bool open_ = false;
};

// A clickable picture that can glide to a place under a fading copy of itself, or grow to a width.
#pragma once

#include "gui/toolkit/controls/picture_control.h"

class CAnimatedImageButton final : public CPictureControl, private CAnimationListener {
public:
    struct Motion {
        int32_t startX = 0, startY = 0, endX = 0, endY = 0, finalX = 0, finalY = 0;
        uint8_t startAlpha = 0, endAlpha = 0;  // the copy gets the complement
        std::optional<int32_t> growToWidth{};  // in place of the glide
    };

    explicit CAnimatedImageButton(CView* parent) : CPictureControl(parent) {}

    void Animate(const Motion& motion);

    void OnClick(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    void SetProperties(PropertyList properties) override;
    CView* GetChildHost() override { return view_; }
    void Refresh() override;

private:
    void OnAnimationStep(uint32_t id, double progress) override;
    void OnAnimationEnd(uint32_t id) override;

    static constexpr uint32_t kMilliseconds = 400;
    CAnimation animation_{kMilliseconds, EaseLinear, this};
    Motion motion_;
};

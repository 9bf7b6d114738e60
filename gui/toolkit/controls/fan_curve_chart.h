// Draws a fan's duty over temperature. Its five children are the points of the manual curve, which the user can drag.
#pragma once

#include "gui/toolkit/containers/container.h"
#include "gui/toolkit/layouts/fan_curve_points.h"
#include "platform/uefi/private/fan_curve_set.h"

class CFanCurveChart final : public CContainer {
public:
    explicit CFanCurveChart(CView* parent);

    // A FAN_PROFILE. Only the manual one shows its inner points.
    void SetMode(int32_t profile);
    std::span<CView* const> PointViews() const { return points_->Points(); }
    // Where the points are now, in pixels.
    FAN_CURVE GetPoints() const;
    // Makes the points the saved manual curve.
    void CommitPoints();
    // Moves the points back to the saved manual curve; only in the manual mode.
    void RevertPoints();

    void Draw(SkCanvas& canvas) override;
    bool DrawsContent() const override { return true; }
    void OnPointerUp(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    bool OnKeyAction(uint32_t /*action*/) override { return false; }
    void OnWidthChanged() override { FillWidthWith(plot_); }
    void OnHeightChanged() override { FillHeightWith(plot_); }
    void OnNotify(uint32_t code) override { view_->NotifyParent(code); }
    void SetProperties(PropertyList properties) override;
    CView* GetChildHost() override { return plot_; }

    // The owner reads and writes these, and then invalidates the view.
    FAN_CURVE_SET curves{};  // in pixels
    int32_t mode = FAN_PROFILE_MANUAL;
    int32_t driveVariant = 0;
    bool fanOff = false;
    bool changed = false;  // since the last commit

private:
    CView* plot_;
    Ref<CFanCurvePoints> points_ = MakeRef<CFanCurvePoints>();
    int32_t originX_ = 0;
    int32_t originY_ = 0;
};

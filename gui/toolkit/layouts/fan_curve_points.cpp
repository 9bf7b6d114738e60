/*
 * Keeps a fan curve in order while one of its points is dragged. A move of the held point reaches
 * OnDrag, which limits the temperature against the two neighbours, then the duty against the plot
 * and the end points, and last shows both values in the tooltip. Temperatures and duties are not
 * stored: they are derived from the points' positions, so moving a point is what changes the
 * curve.
 */
#include "gui/toolkit/layouts/fan_curve_points.h"

#include <algorithm>

#include "engine/core/hii_strings.h"
#include "gui/toolkit/compositor.h"
#include "gui/toolkit/layouts/draggable.h"
#include "gui/toolkit/screen.h"
#include "gui/toolkit/view_updates.h"
#include "platform/runtime/print.h"
#include "platform/uefi/private/fan_curve_set.h"
#include "resources/string_ids.h"

namespace {

constexpr int32_t kLeastDegreesApart = 5;

// The added half rounds values from 0 up to the nearest whole number: 250 of 495 is 50.5 on a
// scale of 100 and becomes 51.
int32_t Rescale(int32_t value, int32_t from, int32_t to) {
    return static_cast<int32_t>(static_cast<float>(value) * static_cast<float>(to) / static_cast<float>(from) + 0.5f);
}

int32_t TemperatureAt(int32_t x) { return Rescale(x, FanChartWidth(), 100); }
int32_t TemperatureOf(const CView* point) { return TemperatureAt(point->GetX()); }
// The y coordinate grows downwards and the duty upwards: on a chart 246 high, y 0 is 100 % and y
// 123 is 50 %.
int32_t DutyOf(const CView* point) { return Rescale(FanChartHeight() - point->GetY(), FanChartHeight(), 100); }

// Compared in whole degrees, from the right edge of the left point. On a chart 495 wide, a point
// 10 wide at x 99 ends at 22 degrees, so a right neighbour at 22 touches it and one at 23 does
// not.
bool Touch(const CView* left, const CView* right) {
    return TemperatureAt(left->GetX() + left->GetWidth()) + 1 > TemperatureOf(right);
}

void ShowTooltip(const CView* point) {
    constexpr int32_t kRoomRight = 115, kRoomBelow = 57, kBelowCursor = 32, kWidth = 140, kHeight = 25;
    const CScreen& screen = CScreen::Instance();
    if (!screen.tooltip) return;
    const int32_t x = screen.cursor->GetView()->GetAbsX();
    const int32_t y = screen.cursor->GetView()->GetAbsY();
    // Near the right or bottom edge of the root view the tooltip keeps its former place and text.
    if (x + kRoomRight >= screen.rootView->GetWidth() || y + kRoomBelow >= screen.rootView->GetHeight()) return;

    CView* tooltip = screen.tooltip->GetView();
    UpdatePosition(tooltip, x, y + kBelowCursor);
    // Like its font, it grows with the screen's height.
    UpdateSize(tooltip, ScaleY(kWidth), ScaleY(kHeight));
    UpdateVisible(tooltip, true);
    tooltip->BringToFront();
    screen.tooltip->SetText(Format(SetupText(STR_FAN_POINT_TOOLTIP), TemperatureOf(point), DutyOf(point)));
}

}  // namespace

void CFanCurvePoints::ChildAdded(CView* /*view*/, CView* child) {
    MakeDraggable(child, this, &CFanCurvePoints::OnDrag);
    points_.push_back(child);
    child->SetVisible(false);
}

void CFanCurvePoints::ChildRemoved(CView* /*view*/, CView* child) { std::erase(points_, child); }

void CFanCurvePoints::OnDrag(CView* point) {
    if (!editingEnabled) return;
    const auto index = static_cast<size_t>(std::find(points_.begin(), points_.end(), point) - points_.begin());
    LimitTemperature(index);
    LimitDuty(index);
    point->GetControlledAncestor()->Invalidate();
    ShowTooltip(point);
}

// The inner points keep their distance from each other, but may lie on the hidden end points.
void CFanCurvePoints::LimitTemperature(size_t index) {
    constexpr size_t kLast = FAN_CURVE::kPoints - 1;
    // Needs the full set of points. The first and the last are never limited in temperature.
    if (points_.size() <= kLast || index == 0 || index >= kLast) return;
    CView* point = points_[index];
    // Between close neighbours each would push the point back at the other for ever.
    if (point == limitedPoint_ && point->GetX() == limitedX_) return;

    const CView* left = points_[index - 1];
    const CView* right = points_[index + 1];
    const bool first = index == 1;
    const bool last = index == kLast - 1;
    int32_t temperature;
    if (first ? point->GetX() < left->GetX() : Touch(left, point)) {
        // Pushed off a left neighbour at 40 degrees, the point aims at 45; a right neighbour at 43
        // then holds it at 43.
        temperature = TemperatureOf(left) + (first ? 0 : kLeastDegreesApart);
    } else if (last ? point->GetX() > right->GetX() : Touch(point, right)) {
        temperature = TemperatureOf(right) - (last ? 0 : kLeastDegreesApart);
    } else {
        // Forgetting the last limit lets the same position be limited anew when the point comes
        // back to it.
        limitedPoint_ = nullptr;
        return;
    }
    // With less room than that distance, the order of the temperatures still holds.
    temperature = std::max(std::min(temperature, TemperatureOf(right)), TemperatureOf(left));
    // The move below is reported to OnDrag again while the point is held, so the place has to be
    // recorded before it.
    limitedPoint_ = point;
    limitedX_ = Rescale(temperature, 100, FanChartWidth());
    UpdateX(point, limitedX_);
}

// The point stays between the hidden end points, and takes along the visible ones that it passes.
void CFanCurvePoints::LimitDuty(size_t index) {
    CView* point = points_[index];
    const CView* plot = point->GetParent();
    // In a plot lower than the point itself, 0 wins.
    int32_t y = std::max(std::min(point->GetY(), plot->GetHeight() - point->GetHeight()), 0);
    if (!points_.front()->IsVisible()) y = std::min(y, points_.front()->GetY());
    if (!points_.back()->IsVisible()) y = std::max(y, points_.back()->GetY());
    UpdateY(point, y);

    // A cooler point above y would have the higher duty: with y at 100, one at 80 is brought down
    // to 100 and one at 120 ends the search. The points further on were in order already.
    for (size_t cooler = index; cooler-- > 0 && points_[cooler]->IsVisible() && points_[cooler]->GetY() < y;) {
        // OnDrag is called only for a held point, so moving this one does not start limits of its
        // own.
        points_[cooler]->SetY(y);
    }
    for (size_t hotter = index;
         ++hotter < points_.size() && points_[hotter]->IsVisible() && points_[hotter]->GetY() > y;) {
        points_[hotter]->SetY(y);
    }
}

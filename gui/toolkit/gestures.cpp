#include "gui/toolkit/gestures.h"

#include <algorithm>
#include <cmath>

#include "gui/toolkit/time_base.h"
#include "gui/toolkit/view.h"
#include "platform/runtime/hardware.h"

namespace {

// The pointer travel, in pixels, for which a scroll bar moves its content by the content's height.
constexpr int32_t kScrollBarTravel = 456;
// A release no further than this from the press has no velocity.
constexpr int32_t kThrowThreshold = 10;
constexpr double kShortestGlideSeconds = 0.5;

int32_t Limit(int32_t value, std::optional<int32_t> minimum, std::optional<int32_t> maximum) {
    if (minimum) value = std::max(value, *minimum);
    return maximum ? std::min(value, *maximum) : value;
}

bool MovesX(int32_t mode) { return mode == DRAG_X || mode == DRAG_BOTH; }

bool MovesY(int32_t mode) { return mode == DRAG_Y || mode == DRAG_BOTH; }

void Place(const CDrag& drag, int32_t x, int32_t y) {
    if (MovesX(drag.mode)) drag.target->SetX(drag.limits.LimitX(x));
    if (MovesY(drag.mode)) drag.target->SetY(drag.limits.LimitY(y));
}

bool IsThrown(int32_t distance) { return distance > kThrowThreshold || distance < -kThrowThreshold; }

}  // namespace

int32_t DragLimits::LimitX(int32_t x) const { return Limit(x, minX, maxX); }

int32_t DragLimits::LimitY(int32_t y) const { return Limit(y, minY, maxY); }

void CDrag::Activate() {
    Deactivate();
    CEventManager& events = CEventManager::Instance();
    pressX_ = events.pointerX;
    pressY_ = events.pointerY;
    events.AddPointerHandler(this);
    active_ = true;
}

void CDrag::Deactivate() {
    if (std::exchange(active_, false)) CEventManager::Instance().RemovePointerHandler(this);
}

void CDrag::OnLeftUp(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/) { Deactivate(); }

void CDragTracker::BeginDrag() {
    sampleCount_ = 0;
    if (!target) return;
    Activate();
    offsetX_ = target->GetAbsX() - pressX_;
    offsetY_ = target->GetAbsY() - pressY_;
    lastSample_ = {ReadTsc(), pressX_, pressY_};
}

void CDragTracker::OnMove(int32_t x, int32_t y, uint32_t /*flags*/) {
    if (IsActive() && target) Follow(x, y);
    TakeSample(x, y);
}

void CDragTracker::Follow(int32_t x, int32_t y) {
    // The product overflows 32 bits for the longest lists.
    if (scrollBar) {
        const int64_t moved = pressY_ + int64_t{target->GetHeight()} * (pressY_ - y) / kScrollBarTravel;
        y = static_cast<int32_t>(std::clamp<int64_t>(moved, INT32_MIN / 2, INT32_MAX / 2));
    }
    const CView* parent = target->GetParent();
    Place(*this, x + offsetX_ - (parent ? parent->GetAbsX() : 0), y + offsetY_ - (parent ? parent->GetAbsY() : 0));
}

void CDragTracker::TakeSample(int32_t x, int32_t y) {
    const Sample previous = std::exchange(lastSample_, {ReadTsc(), x, y});
    const uint64_t nanoseconds = TscToNanoseconds(lastSample_.ticks - previous.ticks);
    const double milliseconds = nanoseconds == 0 ? 1.0 : static_cast<double>(nanoseconds) / 1e6;
    velocities_[sampleCount_++ % velocities_.size()] = {(x - previous.x) * 1000.0 / milliseconds,
                                                        (y - previous.y) * 1000.0 / milliseconds};
}

void CDragTracker::EndDrag() {
    Deactivate();
    meanVelocity_ = {};
    const CEventManager& events = CEventManager::Instance();
    // The samples are used up, so that a release without a press of its own throws nothing.
    if (std::exchange(sampleCount_, 0) < velocities_.size()) return;
    if (!IsThrown(events.pointerX - pressX_) && !IsThrown(events.pointerY - pressY_)) return;
    Velocity sum;
    for (const Velocity& sample : velocities_) sum = {sum.x + sample.x, sum.y + sample.y};
    const auto count = static_cast<double>(velocities_.size());
    meanVelocity_ = {sum.x / count, sum.y / count};
}

void CResizeDrag::BeginDrag() {
    if (!target) return;
    Activate();
    startWidth_ = target->GetWidth();
    startHeight_ = target->GetHeight();
}

void CResizeDrag::OnMove(int32_t x, int32_t y, uint32_t /*flags*/) {
    if (!IsActive()) return;
    if (MovesX(mode)) target->SetWidth(limits.LimitX(startWidth_ + x - pressX_));
    if (MovesY(mode)) target->SetHeight(limits.LimitY(startHeight_ + y - pressY_));
}

void CFling::BeginDrag() {
    glide_.Stop();
    drag.BeginDrag();
}

void CFling::EndDrag() {
    // Two reports in the same instant give any velocity at all; this one keeps the stop point within 32 bits.
    constexpr double kFastest = 1e6;
    drag.EndDrag();
    const auto velocityX = static_cast<int32_t>(std::clamp(drag.VelocityX(), -kFastest, kFastest));
    const auto velocityY = static_cast<int32_t>(std::clamp(drag.VelocityY(), -kFastest, kFastest));
    const bool thrown = (MovesX(drag.mode) && velocityX != 0) || (MovesY(drag.mode) && velocityY != 0);
    if (!thrown || !drag.target) return;

    startX_ = drag.target->GetX();
    startY_ = drag.target->GetY();
    stopX_ = StopPosition(startX_, velocityX, snapStepX);
    stopY_ = StopPosition(startY_, velocityY, snapStepY);
    const double seconds = std::max({StopTime(velocityX), StopTime(velocityY), kShortestGlideSeconds});
    glide_.duration = static_cast<uint32_t>(seconds * 1000);
    glide_.easing = easing;
    glide_.Start();
}

double CFling::StopTime(int32_t velocity) const { return std::fabs(static_cast<float>(velocity) / deceleration); }

int32_t CFling::StopPosition(int32_t start, int32_t velocity, int32_t snapStep) const {
    const double time = StopTime(velocity);
    const double braking = velocity < 0 ? -deceleration : deceleration;
    const auto stop = static_cast<int32_t>(velocity * time + start - braking * time * time * 0.5);
    if (!snap || snapStep == 0) return stop;
    const int32_t step = velocity < 0 ? -snapStep : snapStep;
    return step * ((stop + step / 2) / step);
}

void CFling::OnAnimationStep(uint32_t /*id*/, double progress) {
    if (!drag.target) return;
    Place(drag, static_cast<int32_t>(startX_ + (stopX_ - startX_) * progress),
          static_cast<int32_t>(startY_ + (stopY_ - startY_) * progress));
}

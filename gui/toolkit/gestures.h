// What a held pointer can do to a view: move it, resize it, or throw it so that it glides on.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "gui/toolkit/animation.h"
#include "gui/toolkit/event_manager.h"

// For a resize, X is the width and Y the height.
enum DRAG_MODE : int32_t { DRAG_X = 0, DRAG_Y = 1, DRAG_BOTH = 2 };

// The minimum is applied first, so the maximum wins where they cross. Empty means no limit.
struct DragLimits {
    std::optional<int32_t> minX, minY, maxX, maxY;

    int32_t LimitX(int32_t x) const;
    int32_t LimitY(int32_t y) const;
};

// Follows the pointer from BeginDrag to EndDrag, and ends with the button's release if nobody ended it before.
class CDrag : public CPointerHandler {
public:
    CDrag(const CDrag&) = delete;
    CDrag& operator=(const CDrag&) = delete;

    bool IsActive() const { return active_; }
    void OnLeftUp(int32_t x, int32_t y, uint32_t flags) override;

    CView* target;
    int32_t mode;
    DragLimits limits;

protected:
    CDrag(CView* view, int32_t dragMode) : target(view), mode(dragMode) {}
    ~CDrag() { Deactivate(); }
    void Activate();
    void Deactivate();

    int32_t pressX_ = 0;
    int32_t pressY_ = 0;

private:
    bool active_ = false;
};

// Moves the view, within limits in its parent's coordinates, and measures the pointer's velocity.
class CDragTracker final : public CDrag {
public:
    explicit CDragTracker(CView* view = nullptr, int32_t dragMode = DRAG_BOTH) : CDrag(view, dragMode) {}

    void BeginDrag();
    void EndDrag();
    void OnMove(int32_t x, int32_t y, uint32_t flags) override;

    // Pixels per second at the end of the last drag.
    double VelocityX() const { return meanVelocity_.x; }
    double VelocityY() const { return meanVelocity_.y; }

    // A scroll bar's thumb is held: the view moves against the pointer, and faster.
    bool scrollBar = false;

private:
    struct Velocity {
        double x = 0, y = 0;
    };
    struct Sample {
        uint64_t ticks = 0;
        int32_t x = 0, y = 0;
    };

    void Follow(int32_t x, int32_t y);
    void TakeSample(int32_t x, int32_t y);

    int32_t offsetX_ = 0;
    int32_t offsetY_ = 0;
    Sample lastSample_;
    std::array<Velocity, 5> velocities_{};
    uint32_t sampleCount_ = 0;
    Velocity meanVelocity_;
};

class CResizeDrag final : public CDrag {
public:
    explicit CResizeDrag(CView* view = nullptr, int32_t dragMode = DRAG_BOTH) : CDrag(view, dragMode) {}

    void BeginDrag();
    void EndDrag() { Deactivate(); }
    void OnMove(int32_t x, int32_t y, uint32_t flags) override;

private:
    int32_t startWidth_ = 0;
    int32_t startHeight_ = 0;
};

// A drag after which the view glides on under constant deceleration.
class CFling final : private CAnimationListener {
public:
    explicit CFling(CView* view = nullptr, int32_t dragMode = DRAG_BOTH) : drag(view, dragMode) {}

    void BeginDrag();
    void EndDrag();

    // Its target, mode and limits hold for the glide too.
    CDragTracker drag;
    float deceleration = 1400.0f;  // pixels per second squared
    bool snap = true;
    int32_t snapStepX = 0;
    int32_t snapStepY = 0;
    EasingFunction easing = EaseOutQuad;

private:
    void OnAnimationStep(uint32_t id, double progress) override;
    double StopTime(int32_t velocity) const;
    int32_t StopPosition(int32_t start, int32_t velocity, int32_t snapStep) const;

    CAnimation glide_{0, EaseLinear, this};
    int32_t startX_ = 0, startY_ = 0, stopX_ = 0, stopY_ = 0;
};

// Animations, and the manager that steps them from the main loop.
#pragma once

#include <array>
#include <cstdint>

#include "gui/toolkit/event_manager.h"

// A listener may stop, restart or destroy the animation from any of these.
class CAnimationListener {
public:
    virtual void OnAnimationStart(uint32_t /*id*/) {}
    virtual void OnAnimationEnd(uint32_t /*id*/) {}
    // An alternating animation has turned round and begins its next run.
    virtual void OnAnimationRestart(uint32_t /*id*/) {}
    // The progress is already eased.
    virtual void OnAnimationStep(uint32_t /*id*/, double /*progress*/) {}

protected:
    ~CAnimationListener() = default;
};

using EasingFunction = double (*)(double progress);
double EaseLinear(double progress);
double EaseOutQuad(double progress);
double EaseInCubic(double progress);

// Truncated towards zero.
inline int32_t Interpolate(int32_t from, int32_t to, double progress) {
    return static_cast<int32_t>((to - from) * progress + from);
}

// A member of the object that animates. It leaves the manager when it is destroyed.
class CAnimation {
public:
    CAnimation(uint32_t milliseconds, EasingFunction ease, CAnimationListener* observer, uint32_t id = 0)
        : duration(milliseconds), easing(ease), listener(observer), listenerId(id) {}
    CAnimation(const CAnimation&) = delete;
    CAnimation& operator=(const CAnimation&) = delete;
    ~CAnimation();

    // From the beginning.
    void Start();
    void Stop() { running_ = false; }
    // From where it was stopped.
    void Resume();
    bool IsRunning() const { return running_; }
    double Progress() const { return progress_; }

    uint32_t duration;
    uint32_t delay = 0;
    bool repeat = false;
    bool alternate = false;  // turn round at the end of each run
    bool reversed = false;
    EasingFunction easing;
    CAnimationListener* listener;
    uint32_t listenerId;

private:
    friend class CAnimationManager;
    uint64_t start_ = 0;
    uint64_t pausedAt_ = 0;
    uint32_t run_ = 0;  // a number that no other start of any animation has
    double progress_ = 0.0;
    bool running_ = false;
    int32_t slot_ = -1;
};

class CAnimationManager : public CEventListener {
public:
    static CAnimationManager& Instance();
    // One step of every running animation.
    void OnEvent(uint32_t type, uint32_t value) override;
    bool IsAnimating() const { return animating_; }

private:
    friend class CAnimation;
    static constexpr size_t kSlots = 400;

    CAnimationManager();
    void Add(CAnimation& animation);
    void RequestStep();
    void Step(size_t slot, uint64_t now);
    void FinishRun(size_t slot);

    std::array<CAnimation*, kSlots> slots_{};
    uint32_t lastRun_ = 0;
    bool animating_ = false;
};

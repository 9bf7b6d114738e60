#include "gui/toolkit/animation.h"

#include <algorithm>
#include <utility>

#include "gui/toolkit/time_base.h"

double EaseLinear(double progress) { return progress; }

double EaseOutQuad(double progress) { return progress * (2 - progress); }

double EaseInCubic(double progress) { return progress * progress * progress; }

CAnimation::~CAnimation() {
    if (slot_ >= 0) CAnimationManager::Instance().slots_[slot_] = nullptr;
}

void CAnimation::Start() {
    start_ = NowMilliseconds();
    pausedAt_ = 0;
    running_ = true;
    CAnimationManager::Instance().Add(*this);
    if (listener) listener->OnAnimationStart(listenerId);
}

void CAnimation::Resume() {
    running_ = true;
    CAnimationManager::Instance().RequestStep();
}

CAnimationManager& CAnimationManager::Instance() {
    static CAnimationManager* instance = new CAnimationManager;
    return *instance;
}

CAnimationManager::CAnimationManager() { CEventManager::Instance().AddListener(this, GUI_EVENT_ANIMATE, 0); }

void CAnimationManager::Add(CAnimation& animation) {
    animation.run_ = ++lastRun_;
    if (animation.slot_ < 0) {
        const auto free = std::ranges::find(slots_, nullptr);
        if (free == slots_.end()) return;
        *free = &animation;
        animation.slot_ = static_cast<int32_t>(free - slots_.begin());
    }
    RequestStep();
}

void CAnimationManager::RequestStep() {
    animating_ = true;
    CEventManager::Instance().animationRequest = true;
}

void CAnimationManager::OnEvent(uint32_t /*type*/, uint32_t /*value*/) {
    const uint64_t now = NowMilliseconds();
    animating_ = false;
    for (size_t slot = 0; slot < kSlots; ++slot) {
        if (!slots_[slot]) continue;
        Step(slot, now);
        if (slots_[slot] && slots_[slot]->running_) RequestStep();
    }
}

void CAnimationManager::Step(size_t slot, uint64_t now) {
    CAnimation& animation = *slots_[slot];
    if (!animation.running_) {
        if (animation.pausedAt_ == 0) animation.pausedAt_ = now;
        return;
    }
    if (animation.pausedAt_ != 0) animation.start_ += now - std::exchange(animation.pausedAt_, 0);

    // An animation that a listener started during this step begins after `now`.
    const uint64_t begin = animation.start_ + animation.delay;
    if (now >= begin + animation.duration) return FinishRun(slot);
    const double part = now <= begin ? 0.0 : static_cast<double>(now - begin) / animation.duration;
    animation.progress_ = animation.reversed ? 1.0 - part : part;
    if (animation.listener) {
        animation.listener->OnAnimationStep(animation.listenerId, animation.easing(animation.progress_));
    }
}

void CAnimationManager::FinishRun(size_t slot) {
    CAnimation& animation = *slots_[slot];
    // False once a listener has destroyed or restarted the animation.
    const auto isSameRun = [&, run = animation.run_] { return slots_[slot] && slots_[slot]->run_ == run; };

    animation.progress_ = animation.reversed ? 0.0 : 1.0;
    if (CAnimationListener* listener = animation.listener) {
        listener->OnAnimationStep(animation.listenerId, animation.easing(animation.progress_));
        if (!isSameRun()) return;
        listener->OnAnimationEnd(animation.listenerId);
        if (!isSameRun()) return;
    }
    if (animation.alternate || animation.repeat) {
        animation.start_ = NowMilliseconds();
    } else {
        animation.running_ = false;
    }
    if (!animation.alternate) return;
    animation.reversed = !animation.reversed;
    if (animation.listener) animation.listener->OnAnimationRestart(animation.listenerId);
}

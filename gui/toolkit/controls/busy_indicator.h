// A picture that turns, or runs through the frames of a fan, on a fixed tick.
#pragma once

#include "gui/toolkit/control.h"

enum BUSY_TIMING : uint8_t {
    BUSY_FAST_FAN = 0,  // 33 ms, six frames
    BUSY_SLOW_FAN = 1,  // 33 ms, ten frames
    // These keep the frames.
    BUSY_TICK_33_MS = 2,
    BUSY_TICK_33_MS_TOO = 3,
    BUSY_TICK_500_MS = 4,
    BUSY_TICK_62_MS = 5,
};

class CBusyIndicator final : public CControl, private CAnimationListener {
public:
    explicit CBusyIndicator(CView* parent);

    // A BUSY_TIMING; other values change nothing.
    void SetTiming(uint8_t timing);
    void Run(bool start);
    uint16_t CurrentPictureId() const;

    void Draw(SkCanvas& canvas) override;
    bool DrawsContent() const override { return true; }

    // Pictures of the normal image set. The first that is not 0 is shown in place of the frames.
    uint16_t rotatingPictureId = 0;
    uint16_t stillPictureId = 0;
    bool rotate = true;
    void (*tickCallback)(uint64_t tickCount) = nullptr;

private:
    void OnAnimationEnd(uint32_t /*id*/) override { OnTick(); }
    void OnTick();
    uint32_t FrameCount() const;

    static constexpr uint32_t kDefaultTickMilliseconds = 50;
    CAnimation tick_{kDefaultTickMilliseconds, EaseLinear, this};
    uint64_t tickCount_ = 0;
    uint32_t angle_ = 0;
    uint32_t frame_ = 0;
    bool slowFrames_ = false;
};

// Timers, animations and the pointer gestures that depend on time.
#include <functional>

#include "gui/toolkit/timer_table.h"
#include "tests/gui/toolkit/toolkit_test.h"

namespace {

using TimeTest = ToolkitTest;

// Runs timers, animations, drags and throws against the simulated clock and compares what was
// called, or where a view ended up, with the time that passed. Advance moves the clock and lets
// what is due run, so one long step also shows how lateness is handled. Counter counts ticks, and
// Recorder writes progress, ends and restarts into one string, so that a single comparison checks
// values and order.
struct Counter final : CTimerCallback {
    void OnTimerTick() override { ++calls; }
    int calls = 0;
};

struct Recorder final : CAnimationListener {
    void OnAnimationStep(uint32_t, double progress) override { log += sim::Printf("%.1f ", progress); }
    void OnAnimationEnd(uint32_t) override {
        log += "end ";
        // Called last, since it may restart or destroy the animation that is reporting.
        if (atEnd) atEnd();
    }
    void OnAnimationRestart(uint32_t) override { log += "restart "; }
    std::string log;
    std::function<void()> atEnd;
};

TEST_F(TimeTest, ALateTimerCatchesUpAndKeepsItsPhase) {
    Counter counter;
    CTimerTable& timers = CTimerTable::Instance();
    const uint32_t id = timers.AddCallbackTimer(&counter, 1);
    Advance(350);
    // A period of 1 is 100 milliseconds, and one late pass makes up all three ticks that fell due.
    EXPECT_EQ(counter.calls, 3);
    Advance(50);
    // The fourth tick is due at 400, not at 450: lateness does not move the later ticks.
    EXPECT_EQ(counter.calls, 4);
    timers.Stop(id);
    Advance(100);
    EXPECT_EQ(counter.calls, 4);

    // A period of nothing would divide by zero, and a missing timer is no timer.
    struct Silent final : CPeriodicTimer {
        void OnTimer() override {}
    } silent;
    for (const auto& [timer, period] :
         {std::pair<CPeriodicTimer*, int32_t>{&silent, 0}, {&silent, -5}, {nullptr, 100}}) {
        EXPECT_EQ(Events().AddPeriodicTimer(timer, period), -1);
    }
    EXPECT_EQ(timers.AddCallbackTimer(nullptr, 1), kNoTimer);
    Advance(100);

    // The stopped timer's place is free again, so ids start from 0x80000000 and all 64 places can
    // be filled; the next request is refused.
    for (uint32_t i = 0; i < 64; ++i) EXPECT_EQ(timers.AddCallbackTimer(&counter, 1), 0x80000000 + i);
    EXPECT_EQ(timers.AddCallbackTimer(&counter, 1), kNoTimer);
    timers.Stop(kNoTimer);
}

TEST_F(TimeTest, AnAnimationReportsItsProgressAndThenRests) {
    Recorder recorder;
    CAnimation animation(300, EaseLinear, &recorder);
    animation.Start();
    for (const int milliseconds : {0, 150, 160, 100}) Advance(milliseconds);
    // 310 of 300 milliseconds is reported as 1.0, and after the end the last step adds nothing.
    EXPECT_EQ(recorder.log, "0.0 0.5 1.0 end ");
    EXPECT_FALSE(Events().animationRequest);
}

TEST_F(TimeTest, DelayPauseAndTurningRound) {
    Recorder recorder;
    CAnimation animation(1000, EaseLinear, &recorder);
    animation.delay = 100;
    animation.alternate = true;
    animation.Start();
    Advance(50);
    Advance(250);
    animation.Stop();
    Pass();
    Advance(5000);
    animation.Resume();
    for (const int milliseconds : {0, 900, 400}) Advance(milliseconds);
    // At 50 the delay still holds progress at 0.0; at 300 it is (300 - 100) / 1000 = 0.2. The 5000
    // spent stopped do not count. After the end the direction turns and the delay applies again,
    // so 400 more gives 1.0 - 0.3 = 0.7.
    EXPECT_EQ(recorder.log, "0.0 0.2 0.2 1.0 end restart 0.7 ");
}

TEST_F(TimeTest, AListenerMayDestroyOrRestartItsAnimation) {
    Recorder recorder;
    auto earlier = std::make_unique<CAnimation>(10, EaseLinear, nullptr);
    auto animation = std::make_unique<CAnimation>(10, EaseLinear, &recorder);
    earlier->Start();
    animation->Start();
    earlier.reset();
    animation->Start();  // must not take the freed slot as well

    recorder.atEnd = [&] { animation->Start(); };
    Advance(20);
    recorder.atEnd = [&] { animation.reset(); };
    Advance(20);
    Advance(20);
    // The restart from the end handler gives the second run. The third Advance adds nothing, as
    // the animation was destroyed in its own handler.
    EXPECT_EQ(recorder.log, "1.0 end 1.0 end ");
}

TEST_F(TimeTest, DraggingAndResizingKeepToTheirLimits) {
    auto* widget = Add<CControl>(page, 100, 100, 50, 50);
    widget->dragEnabled = true;
    widget->moveDrag.limits = {.minX = -1, .maxY = 120};
    PressAt(140, 110);
    // The press was 40, 10 into the widget, so this asks for -40, 490, which the limits turn into
    // -1, 120.
    DragTo(0, 500);
    ReleaseAt(0, 500);
    MoveTo(600, 600);
    EXPECT_EQ(widget->GetView()->GetBounds(), SkRect::MakeXYWH(-1, 120, 50, 50));

    widget->dragEnabled = false;
    widget->resizeEnabled = true;
    widget->resizeDrag.limits.minY = 45;
    PressAt(10, 130);
    // 30 to the right and 30 up asks for 80 x 20, and the limit raises the height to 45.
    DragTo(40, 100);
    Events().CancelPointerInput();
    // After the cancel this must change nothing.
    DragTo(300, 300);
    EXPECT_EQ(widget->GetView()->GetBounds(), SkRect::MakeXYWH(-1, 120, 80, 45));
}

TEST_F(TimeTest, AThrownViewGlidesToRest) {
    const struct {
        int moves, pixelsPerMove, snapStep, glide;
    } cases[] = {{5, 7, 0, 175}, {5, 28, 0, 2800}, {5, -7, 0, -175}, {5, 7, 100, 165}, {4, 7, 0, 0}, {5, 2, 0, 0}};
    for (const auto& [moves, pixelsPerMove, snapStep, glide] : cases) {
        auto* widget = Add<CControl>(page, 100, 100, 50, 50);
        widget->flingEnabled = true;
        widget->fling.snapStepX = snapStep;
        int x = 120;
        PressAt(x, 120);
        for (int i = 0; i < moves; ++i) {
            // 10 milliseconds between moves, which sets the speed of the throw.
            gBS->Stall(10'000);
            DragTo(x += pixelsPerMove, 120);
        }
        ReleaseAt(x, 120);
        const int released = widget->GetView()->GetX();
        Advance(2100);
        // The tolerance is a twentieth of the glide, so a case without a glide must not move at
        // all.
        EXPECT_NEAR(widget->GetView()->GetX() - released, glide, std::abs(glide) / 20)
            << moves << " x " << pixelsPerMove;
        page->RemoveChild(widget->GetView());
    }
}

}  // namespace

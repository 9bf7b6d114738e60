// Holds a page or a part of one: moves the focus among its children, slides in or fades out, and can run a timer.
#pragma once

#include "gui/toolkit/containers/container.h"
#include "gui/toolkit/scoped_timer.h"

// False while a page is moving or a drop-down is open: the periodic refresh of a form waits for it.
extern bool TransitionIdle;

class CPageContainer : public CContainer, protected CTimerCallback, private CAnimationListener {
public:
    static constexpr CLASS_TAG kTag{u"CPageContainer"};

    explicit CPageContainer(CView* parent);

    // Slides the page in from the right or, with `fadeOut`, fades and hides it.
    void StartTransition();
    // Jumps to the end of a running transition.
    void FinishTransition();

    // A key that nothing in the page took moves along the focus list, or is offered to the owner as an event.
    bool OnKeyAction(uint32_t action) override;
    void OnTimer(uint32_t /*value*/) override { OnTimerTick(); }
    void OnNotify(uint32_t code) override;
    void SetProperties(PropertyList properties) override;
    CView* GetChildHost() override { return view_; }

    bool fadeOut = false;  // for the next transition only
    // Tab moves the focus as Down does, even in a mode that would pass it on: within nested groups it then goes from
    // one control to the next rather than from one group to the next.
    bool tabMovesAsDown = false;

protected:
    ~CPageContainer() override;

    void OnTimerTick() final { ReportAlways(CONTROL_EVENT_TIMER); }
    // Without an active child the search starts at the far end.
    bool MoveFocus(Direction direction, bool wrap);

private:
    struct Position {
        int32_t x, y;
    };

    void OnAnimationStep(uint32_t id, double progress) override;
    void OnAnimationEnd(uint32_t id) override;

    bool MoveAlongFocusList(uint32_t action);
    bool FocusLast();
    bool CyclesWithTab() const;
    void OnVerticalKey(uint32_t code);
    void OnArrowKey(uint32_t code);

    static constexpr uint32_t kTransitionMilliseconds = 400;
    CAnimation transition_{kTransitionMilliseconds, EaseInCubic, this};
    std::optional<Position> restingPosition_;  // taken at the first transition
    ScopedTimer timer_;
    uint8_t navMode_ = NAV_MODE_PASS_AT_ENDS;
};

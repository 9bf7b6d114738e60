// Turns pointer reports into hover, press, drag, release and click events on the views under the pointer.
#pragma once

#include "gui/toolkit/event_manager.h"

class CPointerDispatcher : public CPointerHandler {
public:
    static CPointerDispatcher& Instance();

    // The view whose subtree gets the events; while it is null the pointer is ignored.
    void SetInputRoot(CView* view) { inputRoot_ = view; }
    CView* GetInputRoot() const { return inputRoot_; }
    void ForgetSubtree(const CView* view);

    void OnMove(int32_t x, int32_t y, uint32_t flags) override;
    void OnLeftDown(int32_t x, int32_t y, uint32_t flags) override;
    void OnLeftUp(int32_t x, int32_t y, uint32_t flags) override;
    void OnRightDown(int32_t x, int32_t y, uint32_t flags) override;
    void OnRightUp(int32_t x, int32_t y, uint32_t flags) override;
    void OnThirdButton(int32_t x, int32_t y, uint32_t flags) override;
    void Reset() override { hoverView_ = nullptr; }

    struct Point {
        int32_t x, y;
    };
    // Where the left button went down; (-1, -1) after a move or a release.
    Point press{0, 0};

private:
    CPointerDispatcher();
    CView* Hit(int32_t x, int32_t y) const;
    void TrackMove(int32_t x, int32_t y, uint32_t flags);
    void FinishPress(int32_t x, int32_t y, uint32_t flags);

    CView* inputRoot_ = nullptr;
    CView* pressedView_ = nullptr;
    CView* hoverView_ = nullptr;
    bool leftHeld_ = false;
};

// The list of focusable views, the focus, and the way of a key action from the focused view up to the root.
#pragma once

#include <vector>

#include "gui/toolkit/event_manager.h"

class CFocusManager : public CKeyHandler {
public:
    static CFocusManager& Instance();

    void OnKey(uint32_t action) override;
    void AddFocusable(CView* view, bool enabled) override;
    void FocusFirst() override;
    // These three take any number of views, and skip null ones.
    void Reorder(std::span<CView* const> views) override;
    void InsertAfter(CView* anchor, std::span<CView* const> views) override;
    void RemoveRange(CView* anchor, std::span<CView* const> views) override;
    void Clear() override;
    CView* GetFocus() override;
    void SetFocus(CView* view) override;
    void Blur(CView* view) override;
    void Navigate(uint8_t target, CView*& found) override;

    // Unlike GetFocus, this never moves the focus.
    CView* FocusedView() const { return focused_; }
    void ForgetSubtree(const CView* view);

private:
    struct Entry {
        CView* view;
        bool enabled;
    };
    using Position = std::vector<Entry>::iterator;

    CFocusManager();
    Position Find(const CView* view);
    void DropFocus();
    CView* FirstEnabled(Position from, Position to);
    CView* LastEnabled(Position from, Position to);

    std::vector<Entry> entries_;
    CView* focused_ = nullptr;
    CView* blurring_ = nullptr;  // its OnBlur is running
};

#include "gui/toolkit/focus_manager.h"

#include <algorithm>

#include "gui/toolkit/compositor.h"
#include "gui/toolkit/view.h"

CFocusManager& CFocusManager::Instance() {
    static CFocusManager* instance = new CFocusManager;
    return *instance;
}

CFocusManager::CFocusManager() { CEventManager::Instance().AddKeyHandler(this); }

CFocusManager::Position CFocusManager::Find(const CView* view) {
    return std::ranges::find(entries_, view, &Entry::view);
}

CView* CFocusManager::FirstEnabled(Position from, Position to) {
    for (; from != to; ++from) {
        if (from->enabled) return from->view;
    }
    return nullptr;
}

CView* CFocusManager::LastEnabled(Position from, Position to) {
    while (to != from) {
        if ((--to)->enabled) return to->view;
    }
    return nullptr;
}

void CFocusManager::OnKey(uint32_t action) {
    if (!focused_) {
        if (CView* fallback = CCompositor::Instance().keyFallbackView) fallback->OnKey(action);
        return;
    }

    CView* focused = focused_;
    CView* target = focused;
    if (const Position next = Find(focused) + 1; focused->GetKeyRedirect() && next != entries_.end()) {
        target = next->view;
    }
    const auto heldFocus = HoldWithAncestors(focused);
    const auto heldTarget = HoldWithAncestors(target != focused ? target : nullptr);
    if (target->OnKey(action)) return;
    for (CView* ancestor = focused->GetParent(); ancestor && !ancestor->OnKey(action);) {
        ancestor = ancestor->GetParent();
    }
}

void CFocusManager::AddFocusable(CView* view, bool enabled) {
    if (const Position entry = Find(view); entry != entries_.end()) {
        entry->enabled = enabled;
    } else if (view) {
        entries_.push_back({view, enabled});
    }
}

void CFocusManager::FocusFirst() { SetFocus(FirstEnabled(entries_.begin(), entries_.end())); }

void CFocusManager::Reorder(std::span<CView* const> views) {
    std::vector<Position> places;
    std::vector<Entry> ordered;
    for (const CView* view : views) {
        const Position entry = Find(view);
        if (entry == entries_.end() || std::ranges::find(places, entry) != places.end()) continue;
        places.push_back(entry);
        ordered.push_back(*entry);
    }
    std::ranges::sort(places);
    for (size_t i = 0; i < places.size(); ++i) *places[i] = ordered[i];
}

void CFocusManager::InsertAfter(CView* anchor, std::span<CView* const> views) {
    if (Find(anchor) == entries_.end()) return;
    for (CView* view : views) {
        if (!view || view == anchor) continue;
        if (const Position listed = Find(view); listed != entries_.end()) entries_.erase(listed);
        entries_.insert(Find(anchor) + 1, {view, true});
        anchor = view;
    }
}

void CFocusManager::RemoveRange(CView* anchor, std::span<CView* const> views) {
    if (Find(anchor) == entries_.end()) return;
    const auto isGiven = [=](const CView* view) { return std::ranges::find(views, view) != views.end(); };
    if (isGiven(focused_)) focused_ = nullptr;
    std::erase_if(entries_, [&](const Entry& entry) { return isGiven(entry.view); });
}

void CFocusManager::ForgetSubtree(const CView* view) {
    if (view->Contains(focused_)) focused_ = nullptr;
    std::erase_if(entries_, [=](const Entry& entry) { return view->Contains(entry.view); });
}

// The view is still the focus during its OnBlur, but a handler that moves the focus does not blur it a second time.
void CFocusManager::DropFocus() {
    CView* view = focused_;
    if (view && view != blurring_) {
        const auto held = HoldWithAncestors(view);
        CView* outer = std::exchange(blurring_, view);
        view->OnBlur();
        blurring_ = outer;
    }
    if (focused_ == view) focused_ = nullptr;
}

void CFocusManager::Clear() {
    if (!CEventManager::Instance().quit) DropFocus();
    entries_.clear();
    focused_ = nullptr;
}

CView* CFocusManager::GetFocus() {
    if (!focused_ || !Find(focused_)->enabled) FocusFirst();
    return focused_;
}

void CFocusManager::SetFocus(CView* view) {
    const auto canFocus = [&] {
        const Position entry = Find(view);
        return entry != entries_.end() && entry->enabled;
    };
    if (!canFocus()) return;
    const auto held = HoldWithAncestors(view);
    DropFocus();
    // Losing the focus commits an edit, which may have changed the page and put the focus elsewhere.
    if (!canFocus()) return;
    DropFocus();
    if (!canFocus()) return;
    focused_ = view;
    view->OnFocus();
}

void CFocusManager::Blur(CView* view) {
    if (view == focused_) DropFocus();
}

void CFocusManager::Navigate(uint8_t target, CView*& found) {
    if (entries_.empty()) return;
    CView* view = nullptr;
    switch (target) {
    case FOCUS_PREVIOUS:
        if (focused_) view = LastEnabled(entries_.begin(), Find(focused_));
        break;
    case FOCUS_NEXT:
        if (focused_) view = FirstEnabled(Find(focused_) + 1, entries_.end());
        break;
    case FOCUS_FIRST: view = entries_.front().view; break;
    case FOCUS_LAST: view = entries_.back().view; break;
    case FOCUS_LAST_ENABLED: view = LastEnabled(entries_.begin(), entries_.end()); break;
    case FOCUS_FIRST_ENABLED: view = FirstEnabled(entries_.begin(), entries_.end()); break;
    case FOCUS_CURRENT: view = focused_; break;
    default: break;
    }
    if (view) found = view;
}

// Moving a frame's selection and its visible range. An index that steps above 0 wraps past the end, which ends a walk
// in either direction.
#include <algorithm>

#include "engine/textui/browser/frame.h"
#include "engine/textui/hot_keys.h"

bool UI_FRAME::SelectControl(size_t index) {
    if (index >= controls_.size() || EFI_ERROR(controls_[index]->SetFocus(true))) return false;
    if (selected_ != index) DropSelection();
    selected_ = index;
    return true;
}

void UI_FRAME::DropSelection() {
    if (selected_) Selected()->SetFocus(false);
    selected_.reset();
}

void UI_FRAME::SelectFirstControl() {
    for (size_t i = 0; i < controls_.size(); ++i) {
        if (!SelectControl(i)) continue;
        firstVisible_ = 0;
        return FitVisibleRange(kDown);
    }
}

void UI_FRAME::SelectQuestion(uint16_t questionId) {
    const auto found =
        std::ranges::find_if(controls_, [&](const auto& control) { return control->info.questionId == questionId; });
    if (questionId == 0 || !SelectControl(static_cast<size_t>(found - controls_.begin()))) return;
    Measure();
    FitVisibleRange(kDown);
    if (*selected_ >= firstVisible_ && *selected_ <= lastVisible_) return;
    const Direction direction = *selected_ < firstVisible_ ? kUp : kDown;
    VisibleEnd(direction) = *selected_;
    FitVisibleRange(Opposite(direction));
}

// Finds that end of the visible range from the other one.
void UI_FRAME::FitVisibleRange(Direction side) {
    size_t used = 0;
    for (size_t i = VisibleEnd(Opposite(side)); i < controls_.size(); i = Step(i, side)) {
        used += ShownHeight(i, i + 1);
        if (used > Rows()) return;
        VisibleEnd(side) = i;
    }
}

// Selects the first visible control that takes the focus, walking in that direction.
void UI_FRAME::SelectInView(Direction direction) {
    for (size_t i = VisibleEnd(Opposite(direction)); i >= firstVisible_ && i <= lastVisible_; i = Step(i, direction)) {
        if (SelectControl(i)) return;
    }
    DropSelection();
}

EFI_STATUS UI_FRAME::MoveSelection(Direction direction) {
    const auto inView = [this](size_t index) { return index >= firstVisible_ && index <= lastVisible_; };
    const size_t start = selected_ && inView(*selected_) ? *selected_ : VisibleEnd(direction);
    for (size_t i = Step(start, direction); inView(i); i = Step(i, direction)) {
        if (SelectControl(i)) return EFI_SUCCESS;
    }

    size_t next = Step(VisibleEnd(direction), direction);
    while (next < controls_.size() && !controls_[next]->IsShown()) next = Step(next, direction);
    if (next < controls_.size()) {
        VisibleEnd(direction) = next;
        FitVisibleRange(Opposite(direction));
        if (!SelectControl(next) && selected_ && !inView(*selected_)) DropSelection();
        return EFI_SUCCESS;
    }

    // Go round to the other end.
    VisibleEnd(Opposite(direction)) = Extreme(Opposite(direction));
    FitVisibleRange(direction);
    SelectInView(direction);
    return ShownHeight(0, controls_.size()) != 0 ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

void UI_FRAME::ScrollPage(Direction direction) {
    if (VisibleEnd(direction) != Extreme(direction)) {
        VisibleEnd(Opposite(direction)) = Step(VisibleEnd(direction), direction);
        FitVisibleRange(direction);
        // The last page is a full one too.
        if (VisibleEnd(direction) == Extreme(direction)) FitVisibleRange(Opposite(direction));
    }
    SelectInView(Opposite(direction));
}

EFI_STATUS UI_FRAME::HandleAction(UI_INPUT& input) {
    if (input.event.kind == INPUT_KEY && !controls_.empty()) return HandleKey(input);
    if (input.event.kind != INPUT_TIMER) return EFI_UNSUPPORTED;
    EFI_STATUS status = EFI_UNSUPPORTED;
    for (const auto& control : controls_) {
        if (control->HandleAction(input) == EFI_SUCCESS) status = EFI_SUCCESS;
    }
    return status;
}

EFI_STATUS UI_FRAME::HandleKey(UI_INPUT& input) {
    // A box that the control shows reads its keys from the same source.
    const INPUT_EVENT event = input.event;
    const EFI_STATUS status = selected_ ? Selected()->HandleAction(input) : EFI_UNSUPPORTED;
    if (status != EFI_UNSUPPORTED) return EFI_SUCCESS;
    if (layout_.kind != FRAME_KIND_MAIN) return EFI_UNSUPPORTED;

    input.event = event;
    const KEY_ACTION action = input.Action();
    if ((action != KEY_ACTION_NONE || IsHotKey(event.key)) && CheckInconsistentIf(pageIndex_)) input.ClearAction();
    switch (action) {
    case KEY_ACTION_UP:
    case KEY_ACTION_DOWN: return MoveSelection(action == KEY_ACTION_UP ? kUp : kDown);
    case KEY_ACTION_PAGE_UP:
    case KEY_ACTION_PAGE_DOWN: ScrollPage(action == KEY_ACTION_PAGE_UP ? kUp : kDown); return EFI_SUCCESS;
    case KEY_ACTION_HOME:
    case KEY_ACTION_END: {
        const Direction direction = action == KEY_ACTION_HOME ? kUp : kDown;
        VisibleEnd(direction) = Extreme(direction);
        FitVisibleRange(Opposite(direction));
        SelectInView(Opposite(direction));
        return EFI_SUCCESS;
    }
    default: return EFI_UNSUPPORTED;
    }
}

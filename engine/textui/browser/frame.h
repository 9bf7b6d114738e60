// One area of a text page: a column of controls that scrolls, with one of them selected.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/textui/text_block.h"

class UI_FRAME final : public UI_OBJECT {
public:
    UI_FRAME(const FRAME_INFO& layout, uint16_t pageIndex) : layout_(layout), pageIndex_(pageIndex) {}

    // Creates what a frame of its kind holds.
    void FillFrame();
    // EFI_UNSUPPORTED for a control that the text pages do not show.
    EFI_STATUS AddControl(const CONTROL_INFO& record);

    FRAME_KIND Kind() const { return layout_.kind; }
    // Null in the main and the menu frame.
    UI_TEXT_BLOCK* TextBlock() const { return textBlock_; }
    UI_CONTROL* Selected() const { return selected_ ? controls_[*selected_].get() : nullptr; }
    bool IsEditing() const { return selected_ && Selected()->editing; }

    // False when the control does not take the focus.
    bool SelectControl(size_t index);
    // Both also scroll there.
    void SelectFirstControl();
    void SelectQuestion(uint16_t questionId);

    EFI_STATUS Draw() override;
    EFI_STATUS HandleAction(UI_INPUT& input) override;

private:
    enum Direction { kUp, kDown };

    COLOR_SCHEME Colors() const;
    void Append(std::unique_ptr<UI_CONTROL> control);
    void AddPageControls();
    void AddFrameTextBlock(Justification justification, EFI_STRING_ID token = 0);

    size_t Rows() const;
    size_t ShownHeight(size_t begin, size_t end) const;
    void Measure();
    void Place();
    void DrawScrollBar();

    size_t& VisibleEnd(Direction side) { return side == kUp ? firstVisible_ : lastVisible_; }
    size_t Extreme(Direction side) const { return side == kUp ? 0 : controls_.size() - 1; }
    static Direction Opposite(Direction direction) { return direction == kUp ? kDown : kUp; }
    static size_t Step(size_t index, Direction direction) { return direction == kUp ? index - 1 : index + 1; }
    void FitVisibleRange(Direction side);
    void SelectInView(Direction direction);
    void DropSelection();
    EFI_STATUS MoveSelection(Direction direction);
    void ScrollPage(Direction direction);
    EFI_STATUS HandleKey(UI_INPUT& input);

    FRAME_INFO layout_;
    uint16_t pageIndex_;
    std::vector<std::unique_ptr<UI_CONTROL>> controls_;
    UI_TEXT_BLOCK* textBlock_ = nullptr;
    std::optional<size_t> selected_;
    size_t firstVisible_ = 0;
    size_t lastVisible_ = 0;
};

// An ordered list: all options, one to a row. In its open list '+' and '-', or a drag, move the selected one.
#include <algorithm>

#include "engine/textui/browser/controls/controls.h"
#include "engine/textui/browser/controls/select_control.h"
#include "platform/runtime/byte_reader.h"
#include "platform/uefi/private/variable_indexes.h"

namespace {

class UI_ORDERED_LIST_CONTROL final : public UI_POPUP_SELECT_CONTROL {
public:
    size_t GetHeight(const FRAME_INFO& frame) override {
        LoadOptions();
        return std::max(PageControl::GetHeight(frame), options_.values.size());
    }

private:
    size_t Capacity() const { return OpcodeAs<EFI_IFR_ORDERED_LIST>(info.question).MaxContainers; }

    size_t ElementSize() const {
        const std::optional<OptionFormat> format = FindFirstVisibleOption(info);
        return format ? format->width : 1;
    }

    void SwapOptions(size_t a, size_t b) {
        std::swap(options_.tokens[a], options_.tokens[b]);
        std::swap(options_.values[a], options_.values[b]);
    }

    void LoadOptions() override {
        options_ = GetOptionList(info);
        if (current_ >= options_.values.size()) current_ = 0;
        SortOptionsByValue();
    }

    void SortOptionsByValue() {
        const size_t size = ElementSize();
        std::vector<uint8_t> stored(Capacity() * size);
        if (stored.empty()) return;
        ReadValue(stored.data(), stored.size());
        // An element that is no option now, because it is suppressed, takes no place.
        auto next = options_.values.begin();
        const auto indexOf = [this](auto position) { return static_cast<size_t>(position - options_.values.begin()); };
        for (ByteReader in(stored); !in.AtEnd();) {
            const auto found = std::find(next, options_.values.end(), in.Uint(size));
            if (found != options_.values.end()) SwapOptions(indexOf(next++), indexOf(found));
        }
    }

    void DrawContent() override {
        LoadOptions();
        DrawPrompt();
        for (size_t i = 0; i < std::min(options_.values.size(), height); ++i)
            DrawString(ValueColumn(), row + i, Bracketed(i, ValueWidth()), ValueAttribute());
    }

    EFI_STATUS HandleOptionKey(KEY_ACTION action) override {
        if (action != KEY_ACTION_ENTER) return EFI_UNSUPPORTED;
        dragging_ = false;
        OpenList();
        return EFI_SUCCESS;
    }

    EFI_STATUS HandleListEvent(UI_INPUT& input) override {
        const KEY_ACTION action = input.event.kind == INPUT_MOUSE ? DragAction(input) : input.Action();
        if (action == KEY_ACTION_PLUS || action == KEY_ACTION_MINUS) return MoveOrderedItem(action == KEY_ACTION_PLUS);
        const EFI_STATUS status = list_->HandleAction(input);
        current_ = list_->selection;
        return status;
    }

    KEY_ACTION DragAction(const UI_INPUT& input) {
        const MOUSE_EVENT& mouse = input.event.mouse;
        if (!list_->Contains(mouse)) return KEY_ACTION_NONE;
        const size_t itemRow = list_->RowOfItem(current_);
        dragging_ = input.Action() == KEY_ACTION_MOUSE_21 && (dragging_ || mouse.row == itemRow);
        if (!dragging_ || mouse.row == itemRow) return KEY_ACTION_NONE;
        return mouse.row < itemRow ? KEY_ACTION_PLUS : KEY_ACTION_MINUS;
    }

    EFI_STATUS MoveOrderedItem(bool up) {
        const size_t target = up ? current_ - 1 : current_ + 1;
        if (target >= options_.values.size()) return EFI_NOT_FOUND;
        SwapOptions(current_, target);
        list_->selection = current_ = target;
        list_->SetOptions(options_.tokens);
        return Draw();
    }

    void ApplyOptionChoice(size_t) override { ApplyOrderedList(); }

    void ApplyOrderedList() const {
        const bool bootOrder = info.variableIndex == kBootOrderVariable || info.variableIndex == kLegacyOrderVariable;
        const size_t size = bootOrder ? sizeof(uint16_t) : ElementSize();
        const size_t slots = bootOrder ? options_.values.size() : Capacity();
        std::vector<uint8_t> value(slots * size);
        for (size_t i = 0; i < std::min(slots, options_.values.size()); ++i)
            std::memcpy(&value[i * size], &options_.values[i], size);
        WriteBack(value);
    }

    bool dragging_ = false;
};

}  // namespace

std::unique_ptr<UI_CONTROL> CreateOrderedListControl() { return std::make_unique<UI_ORDERED_LIST_CONTROL>(); }

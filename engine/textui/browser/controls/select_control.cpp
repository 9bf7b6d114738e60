#include "engine/textui/browser/controls/select_control.h"

#include <algorithm>

#include "engine/boot/options/boot_options.h"
#include "engine/boot/options/order_pages.h"
#include "engine/core/hii_strings.h"
#include "engine/core/variable_cache.h"
#include "engine/textui/browser/control_reports.h"
#include "engine/textui/browser/controls/controls.h"
#include "platform/runtime/byte_reader.h"

namespace {

// The entry above or below the question's own in the boot or driver order. A disabled position does not move.
std::optional<uint16_t> OrderNeighbour(const CONTROL_INFO& control, bool up) {
    const bool bootOrder = control.variableIndex == kBootOrderVariable;
    const uint16_t disabled = bootOrder ? gDisabledOrderMarker : gDisabledDriverOrderMarker;
    const std::vector<uint8_t> order = GetCachedVariable(control.variableIndex);
    const auto entryAt = [&](size_t position) {
        ByteReader in(order);
        in.Seek(position * sizeof(uint16_t));
        const uint16_t entry = in.U16();
        return in.Overran() ? disabled : entry;
    };
    const size_t own = GetVarStoreOffset(control) / sizeof(uint16_t);
    const size_t other = up ? RoomLeft(own, 1) : own + 1;
    const size_t count = (bootOrder ? gBootOptions : gDriverOptions).size();
    if (other >= count || entryAt(own) == disabled || entryAt(other) == disabled) return std::nullopt;
    return entryAt(other);
}

}  // namespace

std::optional<size_t> UI_POPUP_SELECT_CONTROL::FindOption(uint64_t value) const {
    const auto found = std::ranges::find(options_.values, value);
    if (found == options_.values.end()) return std::nullopt;
    return static_cast<size_t>(found - options_.values.begin());
}

void UI_POPUP_SELECT_CONTROL::LoadOptions() {
    options_ = GetOptionList(info);
    current_ = FindOption(ReadNumber()).value_or(0);
}

bool UI_POPUP_SELECT_CONTROL::IsOrderQuestion() const {
    return info.variableIndex == kBootOrderVariable || info.variableIndex == kDriverOrderVariable;
}

// A stored value that is no option is replaced by the default, or else by the smallest option.
void UI_POPUP_SELECT_CONTROL::SelectOptionFromValue() {
    LoadOptions();
    if (options_.values.empty() || IsOrderQuestion() || !HasStorage(info) || FindOption(ReadNumber())) return;
    const size_t size = std::min(GetQuestionWidth(info.question), sizeof(uint64_t));
    const auto store = [&](std::optional<size_t> option) {
        if (!option) return false;
        current_ = *option;
        return !EFI_ERROR(
            WriteQuestionValue(info.variableIndex, GetVarStoreOffset(info), size, &options_.values[current_]));
    };
    if (info.defaultWidth == 0 || !store(FindOption(ReadNumber(true))))
        store(FindOption(std::ranges::min(options_.values)));
}

std::u16string UI_POPUP_SELECT_CONTROL::OptionText(size_t index) const {
    return index < options_.tokens.size() ? HiiText(options_.hiiHandle, options_.tokens[index]) : u"";
}

std::u16string UI_POPUP_SELECT_CONTROL::Bracketed(size_t index, size_t cells) const {
    return u"[" + Ellipsize(OptionText(index), RoomLeft(cells, 2)) + u"]";
}

size_t UI_POPUP_SELECT_CONTROL::GetHeight(const FRAME_INFO& frame) {
    LoadOptions();
    return std::max(PageControl::GetHeight(frame), LinesOf(Bracketed(current_, SIZE_MAX), ValueWidth()));
}

EFI_STATUS UI_POPUP_SELECT_CONTROL::Draw() { return list_ ? list_->Draw() : PageControl::Draw(); }

void UI_POPUP_SELECT_CONTROL::DrawContent() {
    SelectOptionFromValue();
    DrawPrompt();
    DrawBlanks(ValueColumn(), row, ValueWidth(), ValueAttribute());
    DrawCell(ValueColumn(), ValueWidth(), Bracketed(current_, height > 1 ? SIZE_MAX : ValueWidth()), ValueAttribute());
}

void UI_POPUP_SELECT_CONTROL::OpenList() {
    list_ = std::make_unique<UI_LIST_BOX>(Prompt(), options_.hiiHandle, options_.tokens);
    list_->width = std::min(list_->width, RoomLeft(ScreenColumns(), 5));
    list_->selection = current_;
    editing = true;
    list_->Draw();
}

void UI_POPUP_SELECT_CONTROL::CancelEditing() {
    list_.reset();
    editing = false;
}

EFI_STATUS UI_POPUP_SELECT_CONTROL::HandleAction(UI_INPUT& input) {
    if (input.event.kind == INPUT_TIMER) return RefreshValue();
    if (IsReadOnly() || !focus) return EFI_UNSUPPORTED;
    if (!list_) {
        LoadOptions();
        return options_.values.empty() ? EFI_UNSUPPORTED : HandleOptionKey(ActionOf(input));
    }
    const EFI_STATUS status = HandleListEvent(input);
    if (const auto report = list_->TakeReport()) {
        // First, so that a box of the driver's is not wiped out when the list gives the screen back.
        CancelEditing();
        if (!report->cancelled) ApplyOptionChoice(report->index);
    }
    return status;
}

EFI_STATUS UI_POPUP_SELECT_CONTROL::HandleListEvent(UI_INPUT& input) { return list_->HandleAction(input); }

EFI_STATUS UI_POPUP_SELECT_CONTROL::HandleOptionKey(KEY_ACTION action) {
    if (action == KEY_ACTION_ENTER) {
        OpenList();
        return EFI_SUCCESS;
    }
    if (action != KEY_ACTION_PLUS && action != KEY_ACTION_MINUS) return EFI_UNSUPPORTED;
    const size_t count = options_.values.size();
    if (IsOrderQuestion() || info.variableIndex == kLegacyOrderVariable) {
        MoveOrderEntry(action == KEY_ACTION_PLUS);
    } else {
        WriteBackNumber(options_.values[(current_ + (action == KEY_ACTION_PLUS ? 1 : count - 1)) % count]);
    }
    return EFI_SUCCESS;
}

void UI_POPUP_SELECT_CONTROL::ApplyOptionChoice(size_t index) {
    if (index != current_) WriteBackNumber(options_.values[index]);
}

// Choosing the neighbour's entry for this position makes the two change places.
void UI_POPUP_SELECT_CONTROL::MoveOrderEntry(bool up) const {
    const std::optional<uint16_t> entry =
        IsOrderQuestion() ? OrderNeighbour(info, up) : GetLegacyGroupNeighbour(&info, up);
    if (entry) OnValueChanged(info, BytesOf(*entry));
}

std::unique_ptr<UI_CONTROL> CreatePopupSelectControl() { return std::make_unique<UI_POPUP_SELECT_CONTROL>(); }

// A numeric question: typed in its display base, or stepped with '+' and '-'.
#include <algorithm>
#include <optional>

#include "engine/textui/browser/controls/controls.h"
#include "engine/textui/browser/controls/edit_control.h"
#include "engine/textui/browser/controls/replaceable_methods.h"
#include "engine/textui/text_conversion.h"
#include "platform/runtime/print.h"
#include "platform/runtime/text.h"
#include "resources/string_ids.h"

namespace {

// Wide enough to hold and compare any stored number, signed or not, and any number that can be typed.
__extension__ using Number = __int128;

NUMBER_BASE DisplayBase(const Opcode* question) {
    if (question->OpCode != EFI_IFR_NUMERIC_OP) return BASE_HEXADECIMAL;
    const uint8_t display = OpcodeAs<EFI_IFR_NUMERIC>(question).Flags & EFI_IFR_DISPLAY;
    if (display == EFI_IFR_DISPLAY_INT_DEC) return BASE_SIGNED_DECIMAL;
    return display == EFI_IFR_DISPLAY_UINT_DEC ? BASE_DECIMAL : BASE_HEXADECIMAL;
}

class UI_NUMERIC_CONTROL final : public UI_EDIT_CONTROL {
public:
    EFI_STATUS Initialize(const CONTROL_INFO& record, const COLOR_SCHEME& colors) override {
        if (const EFI_STATUS status = UI_EDIT_CONTROL::Initialize(record, colors); EFI_ERROR(status)) return status;
        base_ = DisplayBase(info.question);
        minimum_ = FromStorage(GetQuestionMinimum(info.question));
        maximum_ = FromStorage(GetQuestionMaximum(info.question));
        step_ = GetQuestionStep(info.question);
        text_ = FormatNumericValue(LoadValue());
        return EFI_SUCCESS;
    }

    EFI_STATUS Draw() override { return (this->*methods.draw)(); }
    EFI_STATUS HandleAction(UI_INPUT& input) override { return (this->*methods.handleAction)(input); }

    EFI_STATUS DrawNothing() { return EFI_UNSUPPORTED; }
    EFI_STATUS DrawValue() {
        if (!editing) text_ = FormatNumericValue(LoadValue());
        return UI_EDIT_CONTROL::Draw();
    }

    EFI_STATUS NumericRefreshAction(UI_INPUT& input) {
        return input.event.kind == INPUT_TIMER ? RefreshValue() : EFI_UNSUPPORTED;
    }
    EFI_STATUS HandleNumericKey(UI_INPUT& input);

    static UI_METHOD_TABLE<UI_NUMERIC_CONTROL> methods;

private:
    Number FromStorage(uint64_t bits) const {
        const size_t size = GetQuestionWidth(info.question);
        if (base_ != BASE_SIGNED_DECIMAL || size == 0 || size > sizeof(bits)) return bits;
        const size_t unused = 8 * (sizeof(bits) - size);
        return static_cast<int64_t>(bits << unused) >> unused;
    }

    bool IsInRange(Number value) const { return value >= minimum_ && value <= maximum_; }

    // A stored value outside the range is shown as the default, brought into the range.
    Number LoadValue() const {
        const Number stored = FromStorage(ReadNumber());
        return IsInRange(stored) ? stored : std::max(minimum_, std::min(FromStorage(ReadNumber(true)), maximum_));
    }

    std::u16string FormatNumericValue(Number value) const {
        if (base_ == BASE_SIGNED_DECIMAL) return Format(u"%d", static_cast<int64_t>(value));
        return Format(base_ == BASE_HEXADECIMAL ? u"%x" : u"%u", static_cast<uint64_t>(value));
    }

    int Radix() const { return base_ == BASE_HEXADECIMAL ? 16 : 10; }
    bool IsDigitOfBase(char16_t character) const {
        return HexDigitValue(character) >= 0 && HexDigitValue(character) < Radix();
    }

    Number TypedNumber() const {
        std::u16string_view digits = text_;
        const bool negative = digits.starts_with(u'-');
        if (negative) digits.remove_prefix(1);
        if (digits.empty()) return minimum_;
        if (!negative && digits.starts_with(u'+')) digits.remove_prefix(1);
        Number value = 0;
        for (; !digits.empty() && IsDigitOfBase(digits[0]); digits.remove_prefix(1))
            value = value * Radix() + HexDigitValue(digits[0]);
        return negative ? -value : value;
    }

    EFI_STATUS Commit() {
        const Number value = TypedNumber();
        if (!IsInRange(value)) {
            ShowErrorBox(STR_INVALID_INPUT_RANGE);
            return RestoreText();
        }
        editing = false;
        WriteBackNumber(static_cast<uint64_t>(value));
        text_ = FormatNumericValue(LoadValue());
        return EFI_SUCCESS;
    }

    EFI_STATUS Step(bool up) {
        if (step_ == 0) return EFI_UNSUPPORTED;
        const Number value = LoadValue() + (up ? step_ : -step_);
        if (IsInRange(value)) WriteBackNumber(static_cast<uint64_t>(value));
        return Draw();
    }

    NUMBER_BASE base_ = BASE_HEXADECIMAL;
    Number minimum_ = 0;
    Number maximum_ = 0;
    Number step_ = 0;
};

constinit UI_METHOD_TABLE<UI_NUMERIC_CONTROL> UI_NUMERIC_CONTROL::methods = {&UI_NUMERIC_CONTROL::DrawValue,
                                                                             &UI_NUMERIC_CONTROL::HandleNumericKey};

EFI_STATUS UI_NUMERIC_CONTROL::HandleNumericKey(UI_INPUT& input) {
    if (input.event.kind == INPUT_TIMER) return RefreshValue();
    const KEY_ACTION action = ActionOf(input);
    const KEY_RECORD key = input.event.key;
    if (IsReadOnly() || (input.event.kind != INPUT_KEY && action != KEY_ACTION_ENTER)) return EFI_UNSUPPORTED;
    switch (action) {
    case KEY_ACTION_ENTER: return Commit();
    case KEY_ACTION_PLUS:
    case KEY_ACTION_MINUS:
        if (!editing) return Step(action == KEY_ACTION_PLUS);
        return base_ == BASE_SIGNED_DECIMAL ? HandleEditKey(action, key) : EFI_UNSUPPORTED;
    case KEY_ACTION_BACKSPACE: return HandleEditKey(action, key);
    case KEY_ACTION_LETTER:
    case KEY_ACTION_DIGIT: return IsDigitOfBase(key.character) ? HandleEditKey(action, key) : EFI_UNSUPPORTED;
    default:
        // The key goes on to the frame, which may move the selection away. Shift alone, on the way to a capital
        // digit, does not end the number.
        if (editing && !IsLockOrModifierKey(key)) Commit();
        return EFI_UNSUPPORTED;
    }
}

}  // namespace

std::unique_ptr<UI_CONTROL> CreateNumericControl() { return std::make_unique<UI_NUMERIC_CONTROL>(); }

void InstallNumericRefreshMethods() {
    UI_NUMERIC_CONTROL::methods = {&UI_NUMERIC_CONTROL::DrawNothing, &UI_NUMERIC_CONTROL::NumericRefreshAction};
}

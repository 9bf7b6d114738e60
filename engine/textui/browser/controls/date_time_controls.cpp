// Dates and times: three fields, of which one at a time is typed or stepped.
#include <utility>

#include "engine/core/callbacks.h"
#include "engine/core/hii_strings.h"
#include "engine/core/questions.h"
#include "engine/textui/browser/controls/controls.h"
#include "engine/textui/browser/controls/page_control.h"
#include "engine/textui/browser/controls/replaceable_methods.h"
#include "engine/textui/browser/date_time_methods.h"
#include "engine/textui/text_conversion.h"
#include "platform/runtime/print.h"
#include "resources/string_ids.h"

namespace {

struct Field {
    uint8_t EFI_TIME::*member;  // null for the year, which is wider
    uint16_t minimum;
    uint16_t maximum;

    uint16_t Get(const EFI_TIME& time) const { return member != nullptr ? time.*member : time.Year; }
    void Set(EFI_TIME& time, uint64_t value) const {
        if (member != nullptr) {
            time.*member = static_cast<uint8_t>(value);
        } else {
            time.Year = static_cast<uint16_t>(value);
        }
    }
    // Going round at both ends.
    void Step(EFI_TIME& time, bool up) const {
        const uint16_t value = Get(time);
        if (up) return Set(time, value >= maximum ? minimum : value + 1u);
        Set(time, value <= minimum ? maximum : value - 1u);
    }
    std::u16string Text(const EFI_TIME& time) const {
        return member != nullptr ? FormatTwoDigits(Get(time)) : Format(u"%04u", time.Year);
    }
};

using Fields = std::array<Field, 3>;
constexpr Fields kDateFields = {{{&EFI_TIME::Month, 1, 12}, {&EFI_TIME::Day, 1, 31}, {nullptr, 0, 9999}}};
constexpr Fields kTimeFields = {{{&EFI_TIME::Hour, 0, 23}, {&EFI_TIME::Minute, 0, 59}, {&EFI_TIME::Second, 0, 59}}};

// While `editing` is set, the active field shows digits_ instead of the stored value.
class FieldsControl : public PageControl {
public:
    EFI_STATUS SetFocus(bool on) override {
        if (on != focus) active_ = 0;
        return PageControl::SetFocus(on);
    }

protected:
    FieldsControl(const Fields& fields, char16_t separator) : fields_(fields), separator_(separator) {}

    // What stands between the opening bracket and the first field.
    virtual std::u16string Lead(const EFI_TIME&) const { return {}; }
    // Writes a value of which one field has just been stepped.
    virtual void WriteStepped(EFI_TIME& time, bool) const { Write(time); }

    bool Write(const EFI_TIME& time) const { return !EFI_ERROR(SetDateTimeValue(info, time)); }

    // The methods installed for the graphical setup take a mouse event only as Enter, on the control's first row.
    KEY_ACTION EnterOnRowOf(const UI_INPUT& input) const {
        if (input.event.kind != INPUT_MOUSE) return input.Action();
        const MOUSE_EVENT& mouse = input.event.mouse;
        const bool onRow = mouse.row == row && mouse.column >= column && mouse.column < column + width;
        return onRow && input.Action() == KEY_ACTION_ENTER ? KEY_ACTION_ENTER : KEY_ACTION_NONE;
    }

    // `action` is the event's, by the rules of the caller. Without `commits`, typed digits are never stored.
    EFI_STATUS HandleFieldEvent(UI_INPUT& input, KEY_ACTION action, bool commits) {
        if (input.event.kind == INPUT_TIMER) return RefreshValue();
        if (!focus || IsReadOnly() || (input.event.kind != INPUT_KEY && input.event.kind != INPUT_MOUSE))
            return EFI_UNSUPPORTED;
        if (action == KEY_ACTION_DIGIT) return TypeDigit(input.event.key.character);
        if (action == KEY_ACTION_ESCAPE) return std::exchange(editing, false) ? EFI_SUCCESS : EFI_UNSUPPORTED;
        if (commits) CommitDigits();
        switch (action) {
        case KEY_ACTION_ENTER:
        case KEY_ACTION_TAB:
        case KEY_ACTION_SHIFT_TAB:
            active_ = (active_ + (action == KEY_ACTION_SHIFT_TAB ? fields_.size() - 1 : 1)) % fields_.size();
            return EFI_SUCCESS;
        case KEY_ACTION_PLUS:
        case KEY_ACTION_MINUS: StepField(action == KEY_ACTION_PLUS); return EFI_SUCCESS;
        default: return EFI_UNSUPPORTED;
        }
    }

private:
    EFI_TIME Read() const {
        EFI_TIME time{};
        GetDateTimeValue(info, time);
        return time;
    }

    void DrawContent() override {
        const EFI_TIME time = Read();
        const uint8_t plain = Colored(colors_.controlForeground, colors_.controlBackground);
        size_t left = ValueColumn();
        const auto draw = [&](std::u16string_view text, uint8_t attribute) {
            DrawString(left, row, text, attribute);
            left += DisplayWidth(text);
        };
        DrawPrompt();
        // While typing, the frame is not cleared, and the weekday may have become shorter.
        DrawBlanks(left, row, ValueWidth(), plain);
        draw(u"[" + Lead(time), plain);
        for (size_t i = 0; i < fields_.size(); ++i) {
            draw(editing && i == active_ ? digits_ : fields_[i].Text(time), i == active_ ? ValueAttribute() : plain);
            draw(i + 1 < fields_.size() ? std::u16string_view(&separator_, 1) : u"]", plain);
        }
    }

    // The digit is shifted in from the right.
    EFI_STATUS TypeDigit(char16_t digit) {
        if (!editing) digits_ = fields_[active_].Text(Read());
        editing = true;
        digits_.erase(0, 1).push_back(digit);
        return Draw();
    }

    // The stepped value counts as typed, so that the driver hears of it when the field is left.
    void StepField(bool up) {
        EFI_TIME time = Read();
        fields_[active_].Step(time, up);
        WriteStepped(time, up);
        digits_ = fields_[active_].Text(Read());
        editing = true;
    }

    void CommitDigits() {
        if (!std::exchange(editing, false)) return;
        EFI_TIME time = Read();
        fields_[active_].Set(time, StringToNumber(digits_, BASE_DECIMAL));
        const bool inVariable = (OpcodeAs<EFI_IFR_DATE>(info.question).Flags & EFI_QF_STORAGE) == EFI_QF_STORAGE_NORMAL;
        SaveOldQuestionValue(inVariable ? &info : nullptr);
        if (Write(time) && inVariable) NotifyDriver();
    }

    const Fields& fields_;
    char16_t separator_;
    size_t active_ = 0;
    std::u16string digits_;
};

class UI_TIME_CONTROL final : public FieldsControl {
public:
    UI_TIME_CONTROL() : FieldsControl(kTimeFields, u':') {}

    EFI_STATUS Draw() override { return (this->*methods.draw)(); }
    EFI_STATUS HandleAction(UI_INPUT& input) override { return (this->*methods.handleAction)(input); }

    EFI_STATUS DrawTime() { return FieldsControl::Draw(); }
    EFI_STATUS HandleTimeKey(UI_INPUT& input) { return HandleFieldEvent(input, ActionOf(input), true); }
    EFI_STATUS TimeControlHandleAction(UI_INPUT& input) { return HandleFieldEvent(input, EnterOnRowOf(input), true); }

    static UI_METHOD_TABLE<UI_TIME_CONTROL> methods;
};

constinit UI_METHOD_TABLE<UI_TIME_CONTROL> UI_TIME_CONTROL::methods = {&UI_TIME_CONTROL::DrawTime,
                                                                       &UI_TIME_CONTROL::HandleTimeKey};

class UI_DATE_CONTROL final : public FieldsControl {
public:
    UI_DATE_CONTROL() : FieldsControl(kDateFields, u'/') {}

    EFI_STATUS Draw() override { return (this->*methods.draw)(); }
    EFI_STATUS HandleAction(UI_INPUT& input) override { return (this->*methods.handleAction)(input); }

    EFI_STATUS DrawDate() { return FieldsControl::Draw(); }
    EFI_STATUS DrawNothing() { return EFI_UNSUPPORTED; }
    EFI_STATUS HandleDateKey(UI_INPUT& input) { return HandleFieldEvent(input, ActionOf(input), true); }
    // Steps the fields but never stores typed digits.
    EFI_STATUS DateControlHandleAction(UI_INPUT& input) { return HandleFieldEvent(input, EnterOnRowOf(input), false); }

    static UI_METHOD_TABLE<UI_DATE_CONTROL> methods;

private:
    std::u16string Lead(const EFI_TIME& date) const override {
        return SetupText(static_cast<EFI_STRING_ID>(STR_SUNDAY + GetDayOfWeek(date))) + u" ";
    }

    // The clock refuses a day that the month lacks, and a year outside its range.
    void WriteStepped(EFI_TIME& date, bool up) const override {
        constexpr uint8_t kShortestMonth = 28;
        while (!Write(date)) {
            if (date.Day <= (up ? 1 : kShortestMonth)) {
                date.Year = static_cast<uint16_t>(up ? date.Year - 1 : date.Year + 1);
                Write(date);
                return;
            }
            date.Day = static_cast<uint8_t>(up ? 1 : date.Day - 1);
        }
    }
};

constinit UI_METHOD_TABLE<UI_DATE_CONTROL> UI_DATE_CONTROL::methods = {&UI_DATE_CONTROL::DrawDate,
                                                                       &UI_DATE_CONTROL::HandleDateKey};

}  // namespace

std::unique_ptr<UI_CONTROL> CreateDateControl() { return std::make_unique<UI_DATE_CONTROL>(); }
std::unique_ptr<UI_CONTROL> CreateTimeControl() { return std::make_unique<UI_TIME_CONTROL>(); }

// Time controls keep drawing themselves.
void InstallDateTimeMethods() {
    UI_DATE_CONTROL::methods = {&UI_DATE_CONTROL::DrawNothing, &UI_DATE_CONTROL::DateControlHandleAction};
    UI_TIME_CONTROL::methods.handleAction = &UI_TIME_CONTROL::TimeControlHandleAction;
    InstallNumericRefreshMethods();
}

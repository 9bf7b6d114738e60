// The controls without a value of their own: texts, labels, buttons and links.
#include <algorithm>

#include "engine/boot/options/special_control.h"
#include "engine/core/callbacks.h"
#include "engine/core/control_defaults.h"
#include "engine/core/hii_strings.h"
#include "engine/core/variable_cache.h"
#include "engine/textui/browser/application.h"
#include "engine/textui/browser/control_reports.h"
#include "engine/textui/browser/controls/controls.h"
#include "engine/textui/browser/controls/page_control.h"
#include "engine/textui/glyphs.h"

namespace {

class UI_TEXT_CONTROL final : public PageControl {
public:
    EFI_STATUS SetFocus(bool) override { return EFI_UNSUPPORTED; }
    size_t GetHeight(const FRAME_INFO& frame) override {
        return std::max(PageControl::GetHeight(frame), LinesOf(SecondText(), SecondTextWidth()));
    }
    EFI_STATUS HandleAction(UI_INPUT& input) override {
        return input.event.kind == INPUT_TIMER && refresh_.Tick() ? EFI_SUCCESS : EFI_UNSUPPORTED;
    }

private:
    std::u16string SecondText() const {
        return info.question->OpCode == EFI_IFR_TEXT_OP
                   ? HiiText(info.hiiHandle, OpcodeAs<EFI_IFR_TEXT>(info.question).TextTwo)
                   : u"";
    }
    size_t SecondTextWidth() const { return ValueWidth() + gControlIndent; }

    void DrawContent() override {
        const uint8_t attribute = Colored(EFI_DARKGRAY, colors_.textBackground);
        DrawCell(column, PromptWidth(), Prompt(), attribute);
        DrawCell(ValueColumn(), SecondTextWidth(), SecondText(), attribute);
    }
};

// A prompt over the whole width that can be chosen.
class UI_LABEL_CONTROL : public PageControl {
public:
    UI_LABEL_CONTROL() = default;
    UI_LABEL_CONTROL(EFI_STRING_ID prompt, EFI_STRING_ID help, const COLOR_SCHEME& colors) {
        info.hiiHandle = kOwnStringsHandle;
        info.type = CONTROL_TYPE_LABEL;
        info.help = help;
        promptToken_ = prompt;
        colors_ = colors;
    }

    size_t GetHeight(const FRAME_INFO&) override { return LinesOf(Prompt(), width); }

    EFI_STATUS HandleAction(UI_INPUT& input) override {
        if (input.event.kind == INPUT_TIMER) return OnTick();
        return ActionOf(input) == KEY_ACTION_ENTER ? Activate() : EFI_UNSUPPORTED;
    }

protected:
    virtual EFI_STATUS OnTick() { return EFI_UNSUPPORTED; }
    virtual EFI_STATUS Activate() { return EFI_SUCCESS; }
    void DrawContent() override { DrawCell(column, width, Prompt(), ValueAttribute()); }
};

class UI_RESET_BUTTON_CONTROL final : public UI_LABEL_CONTROL {
    EFI_STATUS Activate() override {
        if (info.question->OpCode != EFI_IFR_RESET_BUTTON_OP) return EFI_UNSUPPORTED;
        return LoadPageDefaults(info, OpcodeAs<EFI_IFR_RESET_BUTTON>(info.question).DefaultId);
    }
};

class UI_ACTION_CONTROL final : public UI_LABEL_CONTROL {
public:
    EFI_STATUS Initialize(const CONTROL_INFO& record, const COLOR_SCHEME& colors) override {
        ticksLeft_ = record.RefreshPeriod();
        return UI_LABEL_CONTROL::Initialize(record, colors);
    }

private:
    EFI_STATUS Activate() override {
        if ((info.flags & CONTROL_FLAG_RESET_REQUIRED) != 0) gResetRequired = true;
        RouteActionConfig(info);
        SaveOldQuestionValue(nullptr);
        NotifyDriver();
        return EFI_SUCCESS;
    }

    // Without a refresh period the count wraps, and the action is due every 256 ticks.
    EFI_STATUS OnTick() override {
        if (--ticksLeft_ != 0) return EFI_UNSUPPORTED;
        ticksLeft_ = info.RefreshPeriod();
        return HasCallback() && RefreshesItself() ? CallQuestionCallbackOther(info, info.questionId) : EFI_SUCCESS;
    }

    // A form marks such an action by the number that its condition compares with.
    bool RefreshesItself() const {
        constexpr uint16_t kSelfRefreshMark = 11;
        return info.condition != nullptr &&
               GetSuppressIfCompareValue(info.condition, info.question) == kSelfRefreshMark;
    }

    uint8_t ticksLeft_ = 0;
};

class UI_SUBMENU_CONTROL final : public UI_LABEL_CONTROL {
    EFI_STATUS OnTick() override { return refresh_.Tick() ? EFI_SUCCESS : EFI_UNSUPPORTED; }

    EFI_STATUS Activate() override {
        if (!focus) return EFI_UNSUPPORTED;
        const uint32_t origin = gApplication->currentPage;
        SaveOldQuestionValue(&info);
        OnPageLinkChosen(info);
        const EFI_STATUS answer = NotifyDriver();
        if (answer == EFI_SUCCESS || answer == EFI_UNSUPPORTED) {
            ProcessSpecialControl(&info);
        } else {
            gApplication->ShowPage(origin, PageChange::kByLink);
        }
        return EFI_SUCCESS;
    }

    // The marker stands in the indent.
    void DrawContent() override {
        DrawString(column - gControlIndent, row, {&kGlyphRight, 1}, PromptAttribute());
        DrawCell(column, width, Prompt(), PromptAttribute());
    }
};

}  // namespace

std::unique_ptr<UI_CONTROL> CreateTextControl() { return std::make_unique<UI_TEXT_CONTROL>(); }
std::unique_ptr<UI_CONTROL> CreateLabelControl() { return std::make_unique<UI_LABEL_CONTROL>(); }
std::unique_ptr<UI_CONTROL> CreateResetButtonControl() { return std::make_unique<UI_RESET_BUTTON_CONTROL>(); }
std::unique_ptr<UI_CONTROL> CreateActionControl() { return std::make_unique<UI_ACTION_CONTROL>(); }
std::unique_ptr<UI_CONTROL> CreateSubmenuControl() { return std::make_unique<UI_SUBMENU_CONTROL>(); }

std::unique_ptr<UI_CONTROL> CreateLabelControl(EFI_STRING_ID prompt, EFI_STRING_ID help, const COLOR_SCHEME& colors) {
    return std::make_unique<UI_LABEL_CONTROL>(prompt, help, colors);
}

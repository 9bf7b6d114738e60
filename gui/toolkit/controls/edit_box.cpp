#include "gui/toolkit/controls/edit_box.h"

#include <algorithm>

#include "engine/boot/key_actions.h"
#include "gui/toolkit/controls/number_range.h"
#include "gui/toolkit/view_updates.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/private/setup_services.h"

namespace {

constexpr char16_t kMaskCharacter = u'*';
// What the owner of a password box turns a character into to refuse it.
constexpr char16_t kRefusedCharacter = 0x2000;

uint64_t gCommitFlags = 0;

// The text may be a password, and Backspace leaves characters behind its end.
void Wipe(std::u16string& text) {
    text.resize(text.capacity());
    WipeMemory(text.data(), text.size() * sizeof(char16_t));
    text.clear();
}

}  // namespace

uint64_t CEditBox::CommitFlags() { return gCommitFlags; }

CEditBox::CEditBox(CView* parent)
    : CReactiveControl(parent), text_(CreateTextView(innerView_, kDefaultFontSize, kDefaultTextColor)) {
    MakeSingleLine(text_);
    frameColor = frameColors[LOOK_NORMAL];
    fillColor = fillColors[LOOK_NORMAL];
    view_->SetShadow(true);
    view_->SetFrame(true);
    view_->SetFill(true);
}

CEditBox::~CEditBox() {
    Wipe(typed_);
    Wipe(committed_);
}

void CEditBox::SetProperties(PropertyList properties) {
    CControl::SetProperties(properties);
    for (const PROPERTY_NODE& property : properties) {
        ApplyTextProperty(text_, property);
        if (property.id == PROP_REPLACE_ON_FIRST_KEY) replaceOnFirstKey_ = true;
    }
    ApplyFont(text_);
    FitTextWidth();
    ApplyForeColor(text_->GetView(), textColors[LOOK_NORMAL]);
    if (backColors[LOOK_NORMAL] == 0) backColors[LOOK_NORMAL] = view_->GetBackColor();
}

void CEditBox::SetValueType(uint32_t type) {
    CControl::SetValueType(type);
    if (record_.kind == RECORD_NONE) return;
    minimumLength_ = maximumLength_ = 0;
    if (IsNumber()) {
        displayFlags_ = record_.displayFlags;
        const auto digits = [&](uint64_t limit) { return DigitCount(MakeValue(limit), displayFlags_, type); };
        maximumLength_ = std::max<uint16_t>({digits(record_.minimum), digits(record_.maximum), 1});
    } else if (type == VALUE_TYPE_TEXT || IsPassword()) {
        minimumLength_ = record_.minimumLength;
        maximumLength_ = record_.maximumLength;
    }
}

void CEditBox::BindValue(ValueBytes value, uint32_t option) {
    CControl::BindValue(std::move(value), option);
    Wipe(typed_);
    if (value_.empty()) return;
    Wipe(committed_);
    committed_ = FormatBoundValue(displayFlags_).value_or(u"");
    // Growing later would leave a copy of a password behind.
    if (IsPassword()) typed_.reserve(maximumLength_);
    RestoreCommittedText();
    FitAroundText(text_);
}

// A stored value can be longer than what may be typed. It is shown whole, and cut for editing.
void CEditBox::RestoreCommittedText() {
    typed_.assign(committed_, 0, maximumLength_);
    IsPassword() ? ShowTypedText() : text_->SetText(committed_);
}

void CEditBox::ShowTypedText() {
    text_->SetText(IsPassword() ? std::u16string(typed_.size(), kMaskCharacter) : typed_);
}

std::optional<uint64_t> CEditBox::ParseNumber(std::u16string_view text) const {
    ValueBytes number;
    if (!ParseValue(text, number, valueType_, displayFlags_)) return std::nullopt;
    return ValueAs<uint64_t>(number);
}

void CEditBox::SetCommittedNumber(uint64_t number) {
    std::u16string text;
    if (!FormatValue(MakeValue(number), text, valueType_, displayFlags_) || text.size() > maximumLength_) return;
    committed_ = std::move(text);
    RestoreCommittedText();
}

bool CEditBox::OnKeyAction(uint32_t action) {
    const Ref<CView> keepAlive(view_);
    switch (action) {
    case KEY_ACTION_LEFT:
    case KEY_ACTION_RIGHT:
    case KEY_ACTION_UP:
    case KEY_ACTION_DOWN:
    case KEY_ACTION_TAB: return CControl::OnKeyAction(action);
    case KEY_ACTION_ENTER: return OnEnter();
    case KEY_ACTION_PLUS:
    case KEY_ACTION_MINUS: return OnStepKey(action);
    case KEY_ACTION_BACKSPACE: return EraseCharacter();
    case KEY_ACTION_SPACE: return TypeSpace();
    case KEY_ACTION_ESCAPE: return CancelEdit();
    default: return GetKeyScan() == 0 ? TypeKey(action) : CControl::OnKeyAction(action);
    }
}

bool CEditBox::TypeKey(uint32_t action) {
    const bool replacing = replaceOnFirstKey_ && !typing_;
    const char16_t character = GetKeyChar();
    // Shift+Tab and the like come as control characters, which no value may hold.
    if (!CanEdit() || (IsFull() && !replacing) || character < u' ') return false;
    Report(CONTROL_EVENT_EDIT_KEY);
    if (replacing) Wipe(typed_);
    typing_ = true;
    return TypeCharacter(action, character);
}

bool CEditBox::TypeCharacter(uint32_t action, char16_t character) {
    if (!CanEdit() || IsFull()) return false;
    if (IsPassword()) {
        Report(action, &character);
        if (character == 0 || character == kRefusedCharacter) return false;
    }
    const std::optional<char16_t> accepted = IsNumber() ? AsDigit(character) : character;
    if (accepted) typed_.push_back(*accepted);
    ShowTypedText();
    return true;
}

std::optional<char16_t> CEditBox::AsDigit(char16_t character) const {
    const bool hex = displayFlags_ == DISPLAY_HEX;
    if (!hex && displayFlags_ != DISPLAY_SIGNED && displayFlags_ != DISPLAY_UNSIGNED) return std::nullopt;
    if (character >= u'0' && character <= u'9') return character;
    if (hex && character >= u'A' && character <= u'F') return character;
    if (hex && character >= u'a' && character <= u'f') return static_cast<char16_t>(character - u'a' + u'A');
    return std::nullopt;
}

bool CEditBox::TypeSpace() {
    if (valueType_ != VALUE_TYPE_TEXT || !TypeCharacter(KEY_ACTION_SPACE, u' ')) return false;
    typing_ = true;
    return true;
}

bool CEditBox::EraseCharacter() {
    if (typed_.empty()) return false;
    if (!typing_) Report(CONTROL_EVENT_EDIT_KEY);
    // The owner may have bound another value meanwhile.
    if (!typed_.empty()) typed_.pop_back();
    typing_ = true;
    if (IsPassword()) {
        char16_t character = GetKeyChar();
        Report(KEY_ACTION_BACKSPACE, &character);
    }
    ShowTypedText();
    return true;
}

// Except in a password, '+' and '-' travel on to the page whatever they did here.
bool CEditBox::OnStepKey(uint32_t action) {
    const bool plus = action == KEY_ACTION_PLUS;
    if (IsPassword()) return TypeCharacter(action, GetKeyChar());
    if (IsNumber()) {
        StepNumber(plus);
    } else if (replaceOnFirstKey_) {
        gCommitFlags = plus ? EDIT_CALLBACK_PLUS : EDIT_CALLBACK_MINUS;
        OnEnter();
        gCommitFlags = 0;
    } else {
        TypeKey(KEY_ACTION_LETTER);
    }
    return false;
}

void CEditBox::StepNumber(bool up) {
    if (!CanEdit()) return;
    Report(CONTROL_EVENT_EDIT_KEY);
    const std::optional<uint64_t> number = ParseNumber(committed_);
    if (!number) return;
    SetCommittedNumber(NumberRange(record_, valueType_).StepValue(*number, up));
    // What is left of a stored number that is too long to edit is not what the user sees.
    if (replaceOnFirstKey_ && typed_ == committed_) OnEnter();
}

bool CEditBox::OnEnter() {
    if (!CanEdit()) return false;
    // First, because a commit can move the focus, and a blur while typing commits again.
    typing_ = false;
    const bool handled = !IsPassword() || MoveToNextField();
    Commit();
    HostedWindowHide();
    return handled;
}

// Esc takes back what was typed and puts the pad away; only a field that is not being edited lets the page have it.
// A password box is left alone: its popup is what Esc cancels.
bool CEditBox::CancelEdit() {
    if (IsPassword() || (!typing_ && !IsHostedWindowShownForEdit())) return CControl::OnKeyAction(KEY_ACTION_ESCAPE);
    typing_ = false;
    Wipe(typed_);
    RestoreCommittedText();
    HostedWindowHide();
    return true;
}

bool CEditBox::MoveToNextField() {
    for (CView* ancestor = view_->GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        if (ancestor->OnKey(KEY_ACTION_DOWN)) return true;
    }
    return false;
}

void CEditBox::CommitOnLeaving() {
    if (!replaceOnFirstKey_ || !typing_) return;
    typing_ = false;
    if (!CanEdit()) return;
    Commit();
    HostedWindowHide();
}

void CEditBox::Commit() {
    if (IsNumber()) {
        CommitNumber();
    } else if (IsPassword()) {
        if (ReportsPasswordOnEnter(actionCode_)) ReportTypedText();
    } else if (typed_.size() >= minimumLength_) {
        committed_ = typed_;
        ReportTypedText();
    } else {
        RestoreCommittedText();
    }
}

void CEditBox::CommitNumber() {
    const NumberRange range(record_, valueType_);
    const std::optional<uint64_t> typedNumber = ParseNumber(typed_);
    if (!typedNumber || !range.IsInRange(*typedNumber)) {
        ReportInvalidInputRange(actionCode_);
        RestoreCommittedText();
        return;
    }
    uint64_t number = range.SnapToStep(*typedNumber);
    SetCommittedNumber(number);
    if (view_->GetFocusable()) ReportAlways(CONTROL_EVENT_ACTIVATED, &number);
}

// The owner stores the whole field, and may bind the box again while it reads the text.
void CEditBox::ReportTypedText() {
    std::u16string field(size_t{maximumLength_} + 1, u'\0');
    typed_.copy(field.data(), maximumLength_);
    Report(CONTROL_EVENT_ACTIVATED, field.data());
    Wipe(field);
}

void CEditBox::OnClick(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/, CView* /*hit*/) {
    if (IsInert()) return;
    std::optional<HOSTED_INPUT_MODE> mode;
    if (!IsNumber() || displayFlags_ == DISPLAY_HEX) {
        mode = HOSTED_INPUT_TEXT;
    } else if (displayFlags_ == DISPLAY_SIGNED || displayFlags_ == DISPLAY_UNSIGNED) {
        mode = HOSTED_INPUT_DIGITS;
    }
    HostedWindowOpenForEdit(mode);
    Refresh();
}

void CEditBox::OnPointerUpOutside(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/, CView* /*hit*/) {
    if (IsInert()) return;
    if (!IsHostedWindowPressed()) HostedWindowHide();
    CommitOnLeaving();
    Refresh();
}

void CEditBox::OnBlur() {
    CControl::OnBlur();
    if (typed_.empty()) RestoreCommittedText();
    CommitOnLeaving();
    Refresh();
    HostedWindowHide();
}

void CEditBox::OnWidthChanged() {
    CControl::OnWidthChanged();
    FitTextWidth();
}

void CEditBox::FitTextWidth() {
    CView* text = text_->GetView();
    OfferWidth(text, std::max(0, innerView_->GetWidth() - text->GetX()));
}

void CEditBox::OnHeightChanged() {
    CControl::OnHeightChanged();
    OfferHeight(text_->GetView(), innerView_->GetHeight());
}

void CEditBox::Refresh() {
    const DISPLAY_STATE look = GetDisplayState();
    const DISPLAY_STATE textLook = look == LOOK_FOCUS_HOVER ? LOOK_HOVERED : look;
    ApplyForeColor(text_->GetView(), textColors[textLook]);
    RefreshBackColor(textLook);
    if (frameColor == frameColors[look] && fillColor == fillColors[look]) return;
    frameColor = frameColors[look];
    fillColor = fillColors[look];
    view_->Invalidate();
}

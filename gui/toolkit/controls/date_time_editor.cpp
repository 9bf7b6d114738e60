#include "gui/toolkit/controls/date_time_editor.h"

#include <algorithm>

#include "engine/boot/key_actions.h"
#include "engine/core/hii_strings.h"
#include "gui/toolkit/view_updates.h"
#include "platform/runtime/print.h"
#include "resources/string_ids.h"

namespace {

// The properties of one picture of a button.
struct PictureProperties {
    DISPLAY_STATE look;
    uint32_t file, set, id;
};
using ButtonProperties = std::array<PictureProperties, 3>;

constexpr ButtonProperties kUpArrowProperties = {{
    {LOOK_NORMAL, PROP_UP_ARROW_FILE, PROP_UP_ARROW_SET, PROP_UP_ARROW_ID},
    {LOOK_HOVERED, PROP_UP_ARROW_HOVER_FILE, PROP_UP_ARROW_HOVER_SET, PROP_UP_ARROW_HOVER_ID},
    {LOOK_FOCUSED, PROP_UP_ARROW_FOCUS_FILE, PROP_UP_ARROW_FOCUS_SET, PROP_UP_ARROW_FOCUS_ID},
}};
constexpr ButtonProperties kDownArrowProperties = {{
    {LOOK_NORMAL, PROP_DOWN_ARROW_FILE, PROP_DOWN_ARROW_SET, PROP_DOWN_ARROW_ID},
    {LOOK_HOVERED, PROP_DOWN_ARROW_HOVER_FILE, PROP_DOWN_ARROW_HOVER_SET, PROP_DOWN_ARROW_HOVER_ID},
    {LOOK_FOCUSED, PROP_DOWN_ARROW_FOCUS_FILE, PROP_DOWN_ARROW_FOCUS_SET, PROP_DOWN_ARROW_FOCUS_ID},
}};
constexpr ButtonProperties kSetButtonProperties = {{
    {LOOK_NORMAL, PROP_SET_BUTTON_FILE, PROP_SET_BUTTON_SET, PROP_SET_BUTTON_ID},
    {LOOK_HOVERED, PROP_SET_BUTTON_HOVER_FILE, PROP_SET_BUTTON_HOVER_SET, PROP_SET_BUTTON_HOVER_ID},
    {LOOK_FOCUSED, PROP_SET_BUTTON_FOCUS_FILE, PROP_SET_BUTTON_FOCUS_SET, PROP_SET_BUTTON_FOCUS_ID},
}};
constexpr ButtonProperties kCancelButtonProperties = {{
    {LOOK_NORMAL, PROP_CANCEL_BUTTON_FILE, PROP_CANCEL_BUTTON_SET, PROP_CANCEL_BUTTON_ID},
    {LOOK_HOVERED, PROP_CANCEL_BUTTON_HOVER_FILE, PROP_CANCEL_BUTTON_HOVER_SET, PROP_CANCEL_BUTTON_HOVER_ID},
    {LOOK_FOCUSED, PROP_CANCEL_BUTTON_FOCUS_FILE, PROP_CANCEL_BUTTON_FOCUS_SET, PROP_CANCEL_BUTTON_FOCUS_ID},
}};

void ApplyButtonPicture(CLabel* label, const ButtonProperties& ids, const PROPERTY_NODE& property) {
    for (const PictureProperties& entry : ids)
        label->pictures[entry.look].Take(property, entry.file, entry.set, entry.id);
}

void ShowButtonText(CLabel* button, std::u16string_view text, int32_t x) {
    button->GetTextView()->GetView()->SetX(x);
    button->GetTextView()->GetView()->SetVAlign(ALIGN_CENTER);
    button->SetText(text);
}

}  // namespace

// A field is lit while it has the focus. Its keys travel up to the editor.
class CDateTimeEditor::SpinField final : public CTextView {
public:
    SpinField(CView* parent, const CDateTimeEditor& editor) : CTextView(parent), editor_(editor) {
        fontSize = ScaleY(kDefaultFontSize);
        horizontalAlign = TEXT_ALIGN_CENTER;
        MakeSingleLine(this);
    }

    void OnFocus() override { Light(true); }
    void OnBlur() override { Light(false); }

private:
    void Light(bool lit) {
        view_->SetShadow(lit);
        ApplyForeColor(view_, editor_.textColors[lit ? LOOK_FOCUSED : LOOK_NORMAL]);
    }

    const CDateTimeEditor& editor_;
};

CDateTimeEditor::CDateTimeEditor(CView* parent, uint32_t textColor)
    : CReactiveControl(parent),
      text_(CreateTextView(innerView_, kDefaultFontSize, textColor)),
      panel_(new CView(innerView_)) {
    constexpr int32_t kDefaultWidth = 300;
    MakeSingleLine(text_);
    text_->horizontalAlign = TEXT_ALIGN_CENTER;
    text_->GetView()->SetAutoSizeHeight(true);
    text_->GetView()->SetWidth(kDefaultWidth);

    // The order in which they are made is the order of the panel's rows.
    panel_->SetLayout(layout_.get());
    for (Button& arrow : upArrows_) CreateButton(arrow);
    for (CTextView*& field : fieldTexts_) field = CreateController<SpinField>(panel_, *this);
    for (Button& arrow : downArrows_) CreateButton(arrow);
    CreateButton(setButton_);
    CreateButton(cancelButton_);
    panel_->SetVisible(false);
}

void CDateTimeEditor::CreateButton(Button& button) {
    button = {this, CreateController<CLabel>(panel_)};
    button.label->SetActionCode(reinterpret_cast<uintptr_t>(&button));
    button.label->SetCallback(OnLabelEvent);
}

void CDateTimeEditor::SetProperties(PropertyList properties) {
    CControl::SetProperties(properties);
    for (const PROPERTY_NODE& property : properties) {
        ApplyTextProperty(text_, property);
        ApplyPanelProperty(property);
    }
    ApplyFont(text_);
    ApplyBackColor(text_->GetView(), backColors[LOOK_NORMAL]);
    for (CTextView* field : fieldTexts_) {
        ApplyFont(field);
        ApplyBackColor(field->GetView(), backColors[LOOK_NORMAL]);
    }
    layout_->gaps = ScaledGaps();
    StyleButtons();
    layout_->Layout(panel_);
}

void CDateTimeEditor::ApplyPanelProperty(const PROPERTY_NODE& property) {
    for (size_t field = 0; field < kFields; ++field) {
        if (property.id == PROP_FIELD_WIDTH) fieldTexts_[field]->GetView()->SetWidth(property.I32());
        if (property.id == PROP_FIELD_HEIGHT) fieldTexts_[field]->GetView()->SetHeight(property.I32());
        ApplyButtonPicture(upArrows_[field].label, kUpArrowProperties, property);
        ApplyButtonPicture(downArrows_[field].label, kDownArrowProperties, property);
    }
    ApplyButtonPicture(setButton_.label, kSetButtonProperties, property);
    ApplyButtonPicture(cancelButton_.label, kCancelButtonProperties, property);
}

// Each arrow is as large as a field, and the two buttons share the width of the three fields.
void CDateTimeEditor::StyleButtons() {
    constexpr int32_t kSetTextX = 30, kCancelTextX = 15;
    const int32_t width = fieldTexts_.front()->GetView()->GetWidth();
    const int32_t height = fieldTexts_.front()->GetView()->GetHeight();
    for (size_t field = 0; field < kFields; ++field) {
        UpdateSize(upArrows_[field].label->GetView(), width, height);
        UpdateSize(downArrows_[field].label->GetView(), width, height);
    }
    for (CLabel* button : {setButton_.label, cancelButton_.label}) {
        UpdateSize(button->GetView(), (3 * width + layout_->gaps.spacingX) / 2, height);
        button->textColors = textColors;
        button->backColors[LOOK_NORMAL] = backColors[LOOK_NORMAL];
        ApplyFont(button->GetTextView());
    }
    ShowButtonText(setButton_.label, SetupText(STR_EDITOR_SET), kSetTextX);
    ShowButtonText(cancelButton_.label, SetupText(STR_CANCEL), kCancelTextX);
}

void CDateTimeEditor::BindValue(ValueBytes value, uint32_t option) {
    CControl::BindValue(std::move(value), option);
    if (!value_.empty()) text_->SetText(FormatBoundValue().value_or(u""));
    if (!open_) FitAroundText(text_);
}

void CDateTimeEditor::OnWidthChanged() {
    CControl::OnWidthChanged();
    if (text_->GetView()->GetAutoSizeWidth()) return;
    UpdateWidth(text_->GetView(), innerView_->GetWidth());
    UpdateWidth(panel_, innerView_->GetWidth());
}

void CDateTimeEditor::OnHeightChanged() {
    CControl::OnHeightChanged();
    UpdateHeight(panel_, innerView_->GetHeight());
    OfferHeight(text_->GetView(), innerView_->GetHeight());
}

void CDateTimeEditor::Refresh() {
    if (open_) return;
    DISPLAY_STATE look = LOOK_NORMAL;
    if (focused_ && textColors[LOOK_FOCUSED] != 0) look = LOOK_FOCUSED;
    if (hovered_ && textColors[LOOK_HOVERED] != 0) look = LOOK_HOVERED;
    if (state_ == CONTROL_STATE_DISABLED && textColors[LOOK_DISABLED] != 0) look = LOOK_DISABLED;
    ApplyForeColor(text_->GetView(), textColors[look]);
}

std::array<CView*, CDateTimeEditor::kFields + 2> CDateTimeEditor::FocusViews() const {
    return {fieldTexts_[0]->GetView(), fieldTexts_[1]->GetView(), fieldTexts_[2]->GetView(),
            setButton_.label->GetView(), cancelButton_.label->GetView()};
}

void CDateTimeEditor::ShowPanel(bool shown) {
    for (CView* item : layout_->Items()) {
        if (CControl* button = CControl::Of(item))
            button->SetState(shown ? CONTROL_STATE_NORMAL : CONTROL_STATE_HIDDEN);
    }
    panel_->SetVisible(shown);
    text_->GetView()->SetVisible(!shown);
}

void CDateTimeEditor::Open() {
    open_ = true;
    closedHeight_ = view_->GetHeight();
    fields_ = ReadFields(ValueAs<EFI_TIME>(value_));
    for (size_t field = 0; field < kFields; ++field) {
        ApplyForeColor(fieldTexts_[field]->GetView(), textColors[LOOK_NORMAL]);
        ShowField(field);
    }
    ShowPanel(true);
    UpdateHeight(view_, layout_->ContentHeight() + 2 * contentInsetY);

    CEventManager& events = CEventManager::Instance();
    events.InsertAfter(view_, FocusViews());
    events.SetFocus(fieldTexts_.front()->GetView());
    ReportNumber(CONTROL_EVENT_TIMER, EDIT_PANEL_OPENED);
}

void CDateTimeEditor::Close() {
    open_ = false;
    ShowPanel(false);
    UpdateHeight(view_, closedHeight_);
    CEventManager& events = CEventManager::Instance();
    events.SetFocus(view_);
    events.RemoveRange(view_, FocusViews());
    ReportNumber(CONTROL_EVENT_TIMER, EDIT_PANEL_CLOSED);
}

void CDateTimeEditor::Set() {
    auto time = ValueAs<EFI_TIME>(value_);
    WriteFields(fields_, time);
    BindValue(MakeValue(time));
    Report(CONTROL_EVENT_ACTIVATED, &time);
    Close();
}

void CDateTimeEditor::ShowField(size_t field) { fieldTexts_[field]->SetText(Format(FormatOf(field), fields_[field])); }

// A number outside the range, such as the 31st after a change of month, steps back into it.
void CDateTimeEditor::Step(size_t field, bool up) {
    const auto [first, last] = RangeOf(field, fields_);
    int32_t& number = fields_[field];
    if (up) {
        number = number >= last ? first : std::max(number + 1, first);
    } else {
        number = number <= first ? last : std::min(number - 1, last);
    }
    ShowField(field);
}

bool CDateTimeEditor::OnKeyAction(uint32_t action) {
    const Ref<CView> keepAlive(view_);
    if (open_) return OnPanelKey(action);
    if (action != KEY_ACTION_ENTER) return CControl::OnKeyAction(action);
    if (IsInert() || value_.empty()) return false;
    Open();
    return true;
}

bool CDateTimeEditor::OnPanelKey(uint32_t action) {
    const auto views = FocusViews();
    const auto focus =
        static_cast<size_t>(std::find(views.begin(), views.end(), NavigateFocus(FOCUS_CURRENT)) - views.begin());
    const bool sideways = action == KEY_ACTION_LEFT || action == KEY_ACTION_RIGHT;
    if (action == KEY_ACTION_ENTER) {
        Set();
        Close();
    } else if (action == KEY_ACTION_ESCAPE) {
        Close();
    } else if (!sideways && action != KEY_ACTION_UP && action != KEY_ACTION_DOWN) {
        return false;
    } else if (focus < kFields && sideways) {
        CEventManager::Instance().SetFocus(views[(focus + (action == KEY_ACTION_RIGHT ? 1 : kFields - 1)) % kFields]);
    } else if (focus < kFields) {
        Step(focus, action == KEY_ACTION_UP);
    } else if (focus < views.size()) {
        const bool onSet = views[focus] == setButton_.label->GetView();
        CEventManager::Instance().SetFocus((onSet ? cancelButton_ : setButton_).label->GetView());
    }
    return true;
}

// The buttons turn their keys into notifications. To the containers above, the focus is simply on the editor.
void CDateTimeEditor::OnNotify(uint32_t code) {
    if (code >= NOTIFY_KEY_LEFT && code <= NOTIFY_KEY_DOWN) {
        OnPanelKey(KEY_ACTION_LEFT + (code - NOTIFY_KEY_LEFT));
    } else if (code == NOTIFY_ENSURE_VISIBLE) {
        view_->NotifyParent(code);
    }
}

void CDateTimeEditor::OnLabelEvent(uint64_t actionCode, CONTROL_EVENT* event, void* /*value*/) {
    const Button& button = *reinterpret_cast<const Button*>(actionCode);
    if (event->code == CONTROL_EVENT_ACTIVATED) button.editor->OnButton(button);
}

void CDateTimeEditor::OnButton(const Button& button) {
    const Ref<CView> keepAlive(view_);
    if (&button == &setButton_) return Set();
    if (&button == &cancelButton_) {
        Report(CONTROL_EVENT_ACTIVATED);
        return Close();
    }
    for (size_t field = 0; field < kFields; ++field) {
        if (&button == &upArrows_[field] || &button == &downArrows_[field]) Step(field, &button == &upArrows_[field]);
    }
}

void CDateTimeEditor::OnPointerUpOutside(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/, CView* hit) {
    if (open_ && !IsInert() && hit && !view_->Contains(hit)) Close();
}

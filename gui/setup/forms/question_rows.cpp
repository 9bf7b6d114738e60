#include "gui/setup/forms/question_rows.h"

#include <utility>

#include "engine/core/hii_strings.h"
#include "engine/core/opcodes.h"
#include "engine/core/setup_tables.h"
#include "gui/setup/forms/form_navigation.h"
#include "gui/setup/forms/live_value_boxes.h"
#include "gui/setup/forms/question_values.h"
#include "gui/setup/forms/timed_refresh.h"
#include "gui/setup/theme.h"
#include "gui/toolkit/controls/edit_box.h"
#include "platform/uefi/private/form_ids.h"

namespace {

constexpr int32_t kRowWidth = 816;
constexpr int32_t kRowPadding = 3;
constexpr int32_t kContentWidth = kPromptWidth + kRowSpacing + kValueWidth;
constexpr int32_t kChevronWidth = 30;
constexpr int32_t kStatementPadding = 2;
constexpr int32_t kFieldInset = 3;  // between a field's edge and its frame
constexpr int32_t kBlankLineHeight = 10;
constexpr int32_t kTableColumnWidth = 240;

// The string field in which typing has begun and not been committed.
const GUI_ITEM* gFieldBeingTyped;

bool NoteTyping(GUI_ITEM& field, uint32_t code, void*) {
    if (code == CONTROL_EVENT_EDIT_KEY) gFieldBeingTyped = &field;
    if (code == CONTROL_EVENT_ACTIVATED) gFieldBeingTyped = nullptr;
    return false;
}

// Strings are edited in place rather than replaced by the first key, and such a field commits on Enter alone. A
// field whose typing Esc took back has nothing to commit.
void CommitTypedString(GUI_ITEM& row) {
    GUI_ITEM* field = row.children.empty() ? nullptr : row.children.back().get();
    if (std::exchange(gFieldBeingTyped, nullptr) != field || !field || !field->view) return;
    // Only edit boxes note their typing.
    if (static_cast<const CEditBox*>(field->widget)->IsTyping()) field->view->OnKey(KEY_ACTION_ENTER);
}

void OnQuestionRowFocus(GUI_ITEM& row, bool gained) {
    if (!gained) CommitTypedString(row);
    OnItemRowHelp(row, gained);
}

GUI_ITEM& AppendBound(GUI_ITEM& parent, ITEM_KIND kind, CONTROL_INFO& control, const Item& item,
                      const Properties& properties = {}) {
    GUI_ITEM& bound = AppendItem(parent, item, properties);
    bound.kind = kind;
    bound.control = &control;
    if (control.flags & CONTROL_FLAG_READ_ONLY) bound.focusable = false;
    return bound;
}

// The descriptions below are the same for every row of every form, which setup's start builds by the hundred: each is
// made once, on first use.

// As high as its text, which may run over several lines.
const Item& StatementRow() {
    static const Item row = Flow().With({At(kRowMargin, 0),
                                         Width(kRowWidth),
                                         {PROP_AUTO_SIZE_HEIGHT, true},
                                         {PROP_LAYOUT_LEFT, kRowMargin},
                                         {PROP_LAYOUT_TOP, kStatementPadding},
                                         {PROP_LAYOUT_PARAM, kRowSpacing + kFieldInset}});
    return row;
}

GUI_ITEM& BuildSubtitleRow(GUI_ITEM& list, CONTROL_INFO& control, const std::u16string& text) {
    static const Item blankLine = Flow().With(Size(kRowWidth, kBlankLineHeight));
    static const Item subtitleRow = Item(StatementRow()).With({PROP_LAYOUT_TOP, 4});
    static const Item subtitle = Text().With({Width(kContentWidth), TextColor(kAccentColor)});
    if (text.find_first_not_of(u' ') == text.npos) return AppendBound(list, ITEM_KIND_QUESTION_ROW, control, blankLine);
    GUI_ITEM& row = AppendBound(list, ITEM_KIND_QUESTION_ROW, control, subtitleRow);
    AppendBound(row, ITEM_KIND_PROMPT, control, subtitle);
    return row;
}

GUI_ITEM& BuildSeparatorRow(GUI_ITEM& list, CONTROL_INFO& control) {
    static const Item line = Separator(kCaptionColor).With({Size(kContentWidth, 10), {PROP_ALPHA, 80}});
    GUI_ITEM& row = AppendBound(list, ITEM_KIND_QUESTION_ROW, control, StatementRow());
    AppendItem(row, line);
    return row;
}

GUI_ITEM& BuildTextRow(GUI_ITEM& list, CONTROL_INFO& control, uint16_t formId) {
    static const Item text = Text();
    // Text statements are usually greyed out only to keep the focus off them; they should stay easy to read.
    static const Properties colors{TextColor(kSoftTextColor), {PROP_TEXT_COLOR_DISABLED, kSoftTextColor}};
    GUI_ITEM& row = AppendBound(list, ITEM_KIND_QUESTION_ROW, control, StatementRow());
    const bool hasSecondText =
        control.question->OpCode == EFI_IFR_TEXT_OP && OpcodeAs<EFI_IFR_TEXT>(control.question).TextTwo != 0;
    int32_t promptWidth = hasSecondText ? kPromptWidth : kContentWidth;
    if (hasSecondText && formId == kFormModuleInformation) promptWidth = kTableColumnWidth;

    AppendBound(row, ITEM_KIND_PROMPT, control, text, {Width(promptWidth), colors});
    if (hasSecondText) {
        AppendBound(row, ITEM_KIND_VALUE, control, text,
                    {Width(kContentWidth - promptWidth - kRowSpacing - kFieldInset), colors});
    }
    return row;
}

// Links, passwords and actions are all prompt.
void AppendCommand(GUI_ITEM& row, CONTROL_INFO& control) {
    static const Item command = Link(0, {}).With({Size(kContentWidth - kRowSpacing - kChevronWidth, kCellHeight),
                                                  {PROP_TEXT_ALIGN, ALIGN_NEAR},
                                                  // The row's band shows the pointer.
                                                  {PROP_TEXT_COLOR_HOVER, kTextColor}});
    static const Item chevron = Picture(PICTURE_SUBMENU).With(Size(kChevronWidth, kCellHeight));
    const bool leadsOn = control.IsLink() && control.destinationPageIndex != kNoPage &&
                         control.destinationPageIndex != control.pageIndex;
    AppendBound(row, ITEM_KIND_PROMPT, control, command);
    if (leadsOn) AppendItem(row, chevron);
}

const Properties& ValueSize() {
    static const Properties size = Size(kValueWidth, kCellHeight);
    return size;
}

const Item& StringField(const CONTROL_INFO& control, uint16_t formId) {
    // The tuning forms keep numbers in strings, which their driver steps when '+' or '-' commits them.
    static const Item stepped = TextField(0).With({PROP_REPLACE_ON_FIRST_KEY, true}).With(ValueSize());
    static const Item typed = TextField(0).OnEvent(NoteTyping).With(ValueSize());
    const bool isStepped =
        (formId == kFormTuning || formId == kFormMemoryTimings) && (control.flags & CONTROL_FLAG_CALLBACK) != 0;
    return isStepped ? stepped : typed;
}

const Properties& ClockLook() {
    static const Properties look = {ValueSize(),
                                    FontSize(kTextSize),
                                    TextColor(kSoftTextColor),
                                    {PROP_TEXT_COLOR_DISABLED, kSoftTextColor},
                                    {PROP_TEXT_ALIGN, ALIGN_NEAR},
                                    {PROP_TEXT_X, kFieldInset},
                                    {PROP_CONTENT_Y, 4}};
    return look;
}

Item ValueItem(const CONTROL_INFO& control, uint16_t formId) {
    static const Item list = ComboBox().With(ValueSize());
    static const Item onOff = Switch().With({Size(188, 25), {PROP_CONTENT_X, kFieldInset}, {PROP_CONTENT_Y, 2}});
    static const Properties numberLook = {ValueSize(), FieldLook(), {PROP_REPLACE_ON_FIRST_KEY, true}};
    const VALUE_TYPE type = GetQuestionValueType(control);
    switch (type) {
    case VALUE_TYPE_LIST: return list;
    case VALUE_TYPE_BOOLEAN: return onOff;
    case VALUE_TYPE_TEXT: return StringField(control, formId);
    case VALUE_TYPE_DATE: return Item(LAYOUT_DATE_EDIT, type).With(ClockLook());
    case VALUE_TYPE_TIME: return Item(LAYOUT_TIME_EDIT, type).With(ClockLook());
    default: return Item(LAYOUT_EDIT_BOX, type).With(numberLook);
    }
}

GUI_ITEM& BuildRow(GUI_ITEM& list, CONTROL_INFO& control, uint16_t formId) {
    static const Item questionRow = Item(FormRow()).OnFocus(OnQuestionRowFocus);
    static const Item prompt = Line().With({Size(kPromptWidth, kCellHeight), TextColor(kTextColor)});
    // Dates and times are only shown here; the clock has a popup of its own.
    static const Item shownOnlyPrompt = Line().With({Size(kPromptWidth, kCellHeight), TextColor(kSoftTextColor)});
    if (control.question->OpCode == EFI_IFR_SUBTITLE_OP || control.type == CONTROL_TYPE_SUBTITLE) {
        return BuildSubtitleRow(list, control, GetPromptText(control));
    }
    if (control.type == CONTROL_TYPE_TEXT) {
        const bool isSeparator = GetPromptText(control) == kSeparatorPrompt;
        return isSeparator ? BuildSeparatorRow(list, control) : BuildTextRow(list, control, formId);
    }

    GUI_ITEM& row = AppendBound(list, ITEM_KIND_QUESTION_ROW, control, questionRow);
    if (control.IsLink() || control.type == CONTROL_TYPE_PASSWORD || control.type == CONTROL_TYPE_ACTION ||
        control.type == CONTROL_TYPE_RESET_BUTTON) {
        AppendCommand(row, control);
        return row;
    }
    const bool isShownOnly = control.type == CONTROL_TYPE_DATE || control.type == CONTROL_TYPE_TIME;
    AppendBound(row, ITEM_KIND_PROMPT, control, isShownOnly ? shownOnlyPrompt : prompt);
    AppendLiveValueBoxes(row);
    if (GetQuestionValueType(control) != VALUE_TYPE_NONE) {
        AppendBound(row, ITEM_KIND_VALUE, control, ValueItem(control, formId));
    }
    return row;
}

}  // namespace

const Item& FormRow() {
    static const Item row = Flow().With({Box(kRowMargin, 0, kRowWidth, kCellHeight + 2 * kRowPadding),
                                         {PROP_LAYOUT_LEFT, kRowMargin},
                                         {PROP_LAYOUT_TOP, kRowPadding},
                                         {PROP_LAYOUT_PARAM, kRowSpacing},
                                         {PROP_BACK_COLOR_FOCUSED, kFocusedRowColor},
                                         {PROP_BACK_COLOR_HOVER, kHoveredRowColor}});
    return row;
}

GUI_ITEM* BuildQuestionRow(GUI_ITEM& list, CONTROL_INFO& control) {
    // Validity checks and rules take a place on a page, but they are expressions only.
    const PAGE_INFO* page = PageAt(control.pageIndex);
    if (!control.question || control.type == CONTROL_TYPE_RULE || !page) return nullptr;
    GUI_ITEM& row = BuildRow(list, control, page->formId);
    SetRowRefresh(row);
    return &row;
}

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

// Strings are edited in place rather than replaced by the first key, and such a field commits on Enter alone.
void CommitTypedString(GUI_ITEM& row) {
    GUI_ITEM* field = row.children.empty() ? nullptr : row.children.back().get();
    if (std::exchange(gFieldBeingTyped, nullptr) == field && field && field->view) field->view->OnKey(KEY_ACTION_ENTER);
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

// As high as its text, which may run over several lines.
Item StatementRow() {
    return Flow().With({At(kRowMargin, 0),
                        Width(kRowWidth),
                        {PROP_AUTO_SIZE_HEIGHT, true},
                        {PROP_LAYOUT_LEFT, kRowMargin},
                        {PROP_LAYOUT_TOP, kStatementPadding},
                        {PROP_LAYOUT_PARAM, kRowSpacing + kFieldInset}});
}

GUI_ITEM& BuildSubtitleRow(GUI_ITEM& list, CONTROL_INFO& control, const std::u16string& text) {
    if (text.find_first_not_of(u' ') == text.npos) {
        return AppendBound(list, ITEM_KIND_QUESTION_ROW, control, Flow(), Size(kRowWidth, kBlankLineHeight));
    }
    GUI_ITEM& row = AppendBound(list, ITEM_KIND_QUESTION_ROW, control, StatementRow(), {PROP_LAYOUT_TOP, 4});
    AppendBound(row, ITEM_KIND_PROMPT, control, Text(), {Width(kContentWidth), TextColor(kAccentColor)});
    return row;
}

GUI_ITEM& BuildSeparatorRow(GUI_ITEM& list, CONTROL_INFO& control) {
    GUI_ITEM& row = AppendBound(list, ITEM_KIND_QUESTION_ROW, control, StatementRow());
    AppendItem(row, Separator(kCaptionColor), {Size(kContentWidth, 10), {PROP_ALPHA, 80}});
    return row;
}

GUI_ITEM& BuildTextRow(GUI_ITEM& list, CONTROL_INFO& control, uint16_t formId) {
    GUI_ITEM& row = AppendBound(list, ITEM_KIND_QUESTION_ROW, control, StatementRow());
    const bool hasSecondText =
        control.question->OpCode == EFI_IFR_TEXT_OP && OpcodeAs<EFI_IFR_TEXT>(control.question).TextTwo != 0;
    int32_t promptWidth = hasSecondText ? kPromptWidth : kContentWidth;
    if (hasSecondText && formId == kFormModuleInformation) promptWidth = kTableColumnWidth;

    // Text statements are usually greyed out only to keep the focus off them; they should stay easy to read.
    const Properties colors{TextColor(kSoftTextColor), {PROP_TEXT_COLOR_DISABLED, kSoftTextColor}};
    AppendBound(row, ITEM_KIND_PROMPT, control, Text(), {Width(promptWidth), colors});
    if (hasSecondText) {
        AppendBound(row, ITEM_KIND_VALUE, control, Text(),
                    {Width(kContentWidth - promptWidth - kRowSpacing - kFieldInset), colors});
    }
    return row;
}

// Links, passwords and actions are all prompt.
void AppendCommand(GUI_ITEM& row, CONTROL_INFO& control) {
    const bool leadsOn = control.IsLink() && control.destinationPageIndex != kNoPage &&
                         control.destinationPageIndex != control.pageIndex;
    AppendBound(row, ITEM_KIND_PROMPT, control, Link(0, {}),
                {Size(kContentWidth - kRowSpacing - kChevronWidth, kCellHeight), {PROP_TEXT_ALIGN, ALIGN_NEAR}});
    if (leadsOn) AppendItem(row, Picture(PICTURE_SUBMENU), Size(kChevronWidth, kCellHeight));
}

Item StringField(const CONTROL_INFO& control, uint16_t formId) {
    // The tuning forms keep numbers in strings, which their driver steps when '+' or '-' commits them.
    const bool isStepped =
        (formId == kFormTuning || formId == kFormMemoryTimings) && (control.flags & CONTROL_FLAG_CALLBACK) != 0;
    return isStepped ? TextField(0).With({PROP_REPLACE_ON_FIRST_KEY, true}) : TextField(0).OnEvent(NoteTyping);
}

Item ValueItem(const CONTROL_INFO& control, uint16_t formId) {
    const VALUE_TYPE type = GetQuestionValueType(control);
    const Properties size = Size(kValueWidth, kCellHeight);
    switch (type) {
    case VALUE_TYPE_LIST: return ComboBox().With(size);
    case VALUE_TYPE_BOOLEAN: return Switch().With({Size(188, 25), {PROP_CONTENT_X, kFieldInset}, {PROP_CONTENT_Y, 2}});
    case VALUE_TYPE_TEXT: return StringField(control, formId).With(size);
    case VALUE_TYPE_DATE:
    case VALUE_TYPE_TIME:
        return Item(type == VALUE_TYPE_DATE ? LAYOUT_DATE_EDIT : LAYOUT_TIME_EDIT, type)
            .With({size,
                   FontSize(kTextSize),
                   TextColor(kSoftTextColor),
                   {PROP_TEXT_COLOR_DISABLED, kSoftTextColor},
                   {PROP_TEXT_ALIGN, ALIGN_NEAR},
                   {PROP_TEXT_X, kFieldInset},
                   {PROP_CONTENT_Y, 4}});
    default: return Item(LAYOUT_EDIT_BOX, type).With({size, FieldLook(), {PROP_REPLACE_ON_FIRST_KEY, true}});
    }
}

GUI_ITEM& BuildRow(GUI_ITEM& list, CONTROL_INFO& control, uint16_t formId) {
    if (control.question->OpCode == EFI_IFR_SUBTITLE_OP || control.type == CONTROL_TYPE_SUBTITLE) {
        return BuildSubtitleRow(list, control, GetPromptText(control));
    }
    if (control.type == CONTROL_TYPE_TEXT) {
        const bool isSeparator = GetPromptText(control) == kSeparatorPrompt;
        return isSeparator ? BuildSeparatorRow(list, control) : BuildTextRow(list, control, formId);
    }

    GUI_ITEM& row = AppendBound(list, ITEM_KIND_QUESTION_ROW, control, FormRow().OnFocus(OnQuestionRowFocus));
    if (control.IsLink() || control.type == CONTROL_TYPE_PASSWORD || control.type == CONTROL_TYPE_ACTION ||
        control.type == CONTROL_TYPE_RESET_BUTTON) {
        AppendCommand(row, control);
        return row;
    }
    // Dates and times are only shown here; the clock has a popup of its own.
    const bool isShownOnly = control.type == CONTROL_TYPE_DATE || control.type == CONTROL_TYPE_TIME;
    AppendBound(row, ITEM_KIND_PROMPT, control, Line(),
                {Size(kPromptWidth, kCellHeight), TextColor(isShownOnly ? kSoftTextColor : kTextColor)});
    AppendLiveValueBoxes(row);
    if (GetQuestionValueType(control) != VALUE_TYPE_NONE) {
        AppendBound(row, ITEM_KIND_VALUE, control, ValueItem(control, formId));
    }
    return row;
}

}  // namespace

Item FormRow() {
    return Flow().With({Box(kRowMargin, 0, kRowWidth, kCellHeight + 2 * kRowPadding),
                        {PROP_LAYOUT_LEFT, kRowMargin},
                        {PROP_LAYOUT_TOP, kRowPadding},
                        {PROP_LAYOUT_PARAM, kRowSpacing},
                        {PROP_BACK_COLOR_FOCUSED, kFocusedRowColor},
                        {PROP_BACK_COLOR_HOVER, kHoveredRowColor}});
}

GUI_ITEM* BuildQuestionRow(GUI_ITEM& list, CONTROL_INFO& control) {
    // Validity checks and rules take a place on a page, but they are expressions only.
    const PAGE_INFO* page = PageAt(control.pageIndex);
    if (!control.question || control.type == CONTROL_TYPE_RULE || !page) return nullptr;
    GUI_ITEM& row = BuildRow(list, control, page->formId);
    SetRowRefresh(row);
    return &row;
}

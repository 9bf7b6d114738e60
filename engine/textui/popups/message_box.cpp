#include "engine/textui/popups/message_box.h"

#include <algorithm>
#include <new>

#include "engine/boot/boot_flow.h"
#include "engine/core/hii_strings.h"
#include "engine/textui/glyphs.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/print.h"
#include "platform/uefi/protocols/text_output.h"
#include "resources/string_ids.h"

namespace {

constexpr size_t kMaxWidth = 45;
// Around the message: the frame and a blank row above and below it; below it the buttons and their rule.
constexpr size_t kRowsAroundMessage = 4;
constexpr size_t kButtonRows = 2;
constexpr size_t kMaxButtonWidth = 10;
constexpr size_t kComplete = 100;
constexpr uint8_t kBoxTypeMask = 0x0F;
constexpr uint8_t kJustificationShift = 4;
constexpr uint8_t kForegroundMask = 0x0F;
constexpr uint8_t kBackgroundMask = 0xF0;

uint8_t AttributeOfClass(uint32_t colorClass) {
    switch (colorClass) {
    case 1: return EFI_BLUE | EFI_BACKGROUND_LIGHTGRAY;
    case 3: return EFI_WHITE | EFI_BACKGROUND_GREEN;
    case 4:
    case 5: return EFI_WHITE | EFI_BACKGROUND_RED;
    case 6:
    case 7: return EFI_WHITE | EFI_BACKGROUND_LIGHTGRAY;
    default: return EFI_WHITE | EFI_BACKGROUND_BLUE;
    }
}

std::vector<std::u16string> ButtonLabels(uint8_t type, std::span<const EFI_STRING_ID> options) {
    switch (type) {
    case MSGBOX_TYPE_NONE:
    case MSGBOX_TYPE_PROGRESS: return {};
    case MSGBOX_TYPE_OK_CANCEL: return {SetupText(STR_OK), SetupText(STR_CANCEL)};
    case MSGBOX_TYPE_YES_NO: return {SetupText(STR_YES), SetupText(STR_NO)};
    case MSGBOX_TYPE_OPTIONS: {
        std::vector<std::u16string> labels;
        for (const EFI_STRING_ID option : options) labels.push_back(SetupText(option));
        return labels;
    }
    default: return {SetupText(STR_OK)};
    }
}

// Measured where it lies: another driver's message may be larger than the memory left.
size_t WidestLine(std::u16string_view text) {
    size_t widest = 0;
    while (!text.empty()) {
        const std::u16string_view line = text.substr(0, text.find_first_of(u"\r\n"));
        widest = std::max(widest, DisplayWidth(line));
        text.remove_prefix(line.size());
        text.remove_prefix(text.starts_with(u"\r\n") ? 2 : std::min<size_t>(text.size(), 1));
    }
    return widest;
}

// The longest bar whose cells each stand for a whole number of percent, give or take two at the end.
size_t ProgressCells(size_t room) {
    while (room > 1 && kComplete % room != 0 && (kComplete - 1) % room != 0 && (kComplete - 2) % room != 0) --room;
    return std::max<size_t>(room, 1);
}

}  // namespace

std::unique_ptr<UI_MESSAGE_BOX> UI_MESSAGE_BOX::Open(Content&& content, EFI_STATUS& status) {
    std::u16string legend;
    std::unique_ptr<UI_MESSAGE_BOX> box;
    if (TryReserve(legend, content.legend.size())) {
        legend.assign(content.legend);
        box.reset(new (std::nothrow) UI_MESSAGE_BOX(std::move(content), std::move(legend)));
    }
    status = box ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
    return box;
}

UI_MESSAGE_BOX::UI_MESSAGE_BOX(Content&& content, std::u16string&& legend)
    : legend_(std::move(legend)), type_(content.type & kBoxTypeMask), buttons_(ButtonLabels(type_, content.options)) {
    const uint8_t attribute = AttributeOfClass(content.colorClass);
    SetColors(attribute & kForegroundMask, attribute & kBackgroundMask);
    title = std::move(content.title);
    width = std::max(WidestLine(content.message), DisplayWidth(title)) + 4;
    if (type_ != MSGBOX_TYPE_PROGRESS && width < DisplayWidth(legend_)) width = DisplayWidth(legend_) + 8;
    width = std::min(width, kMaxWidth);

    if (gPostState == POST_STATE_SETUP_RUNNING) SaveScreenBehind();
    if (gPostState == POST_STATE_BOOTING) {
        ClearGraphicsScreen();
        ClearTextScreen();
    }

    message_.SetText(std::move(content.message));
    message_.SetColors(foreground, background);
    message_.SetJustify(JUSTIFY_CENTER);
    message_.SetJustify(content.type >> kJustificationShift);
    message_.SetSize(width - 2, 0);
    const size_t otherRows = type_ == MSGBOX_TYPE_NONE ? kRowsAroundMessage : kRowsAroundMessage + kButtonRows;
    const size_t lineCount = message_.LineCount();
    const size_t lines = std::min(lineCount, RoomLeft(ScreenRows() - 1, otherRows));
    height = lines + otherRows;
    // The blank row below takes one more line, unless the message was cut.
    message_.SetSize(width - 2, lines < lineCount ? lines : lines + 1);
}

void UI_MESSAGE_BOX::SetProgress(size_t percent) { percent_ = std::min(percent, kComplete); }

EFI_STATUS UI_MESSAGE_BOX::Draw() {
    UI_POPUP::Draw();
    if (type_ != MSGBOX_TYPE_NONE)
        DrawRule(column, row + height - 3, width, kGlyphLeftJunction, kGlyphRightJunction, Attribute());
    if (type_ == MSGBOX_TYPE_PROGRESS) DrawProgress();
    DrawButtons();
    message_.SetPosition(column + 1, row + 2);
    message_.Draw();
    if (buttons_.empty()) DrawCaption(row + height - 1, Ellipsize(legend_, width - 2));
    FlushScreen();
    return EFI_SUCCESS;
}

uint8_t UI_MESSAGE_BOX::ButtonAttribute(size_t index) const {
    return index == selection_ ? kHighlightAttribute : Attribute();
}

void UI_MESSAGE_BOX::DrawButtons() const {
    const size_t buttonRow = row + height - 2;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (type_ == MSGBOX_TYPE_OPTIONS) {
            const size_t part = width / buttons_.size();
            const size_t start = std::max(column + i * part, column + 1);
            const size_t end = std::min(column + (i + 1) * part, column + width - 1);
            DrawStringAligned(start, end, buttonRow, JUSTIFY_CENTER, buttons_[i], ButtonAttribute(i));
        } else if (buttons_.size() == 1) {
            DrawString(column + width / 2, buttonRow, buttons_[i], kHighlightAttribute);
        } else {
            DrawString(RoomLeft(column + (i + 1) * (width / 3), 2), buttonRow, CutToWidth(buttons_[i], kMaxButtonWidth),
                       ButtonAttribute(i));
        }
    }
}

void UI_MESSAGE_BOX::DrawProgress() const {
    const size_t cells = ProgressCells(width - 2);
    const size_t step = kComplete / cells;
    const size_t blocks = std::min((percent_ + step - 1) / step, cells);
    DrawString(column + 1, row + height - 2, std::u16string(percent_ == kComplete ? width - 2 : blocks, kGlyphBlock),
               background | EFI_CYAN);
    DrawStringAligned(column, column + width, row + height - 3, JUSTIFY_CENTER, Format(u"%u%%", percent_), Attribute());
}

EFI_STATUS UI_MESSAGE_BOX::HandleAction(UI_INPUT& input) {
    if (input.event.kind != INPUT_KEY) return EFI_UNSUPPORTED;
    switch (input.Action()) {
    case KEY_ACTION_LEFT:
        if (selection_ > 0) --selection_;
        return Draw();
    case KEY_ACTION_RIGHT:
        if (selection_ + 1u < buttons_.size()) ++selection_;
        return Draw();
    case KEY_ACTION_ENTER:
        if (type_ != MSGBOX_TYPE_NONE) choice_ = selection_;
        break;
    case KEY_ACTION_ESCAPE:
        choice_ = selection_ = 1;
        input.ClearAction();
        break;
    default: break;
    }
    return EFI_SUCCESS;
}

uint8_t RunMessageBoxLoop(UI_MESSAGE_BOX& box) {
    const ScopedTextInput input;
    box.RunModal(*input, [&] {
        box.HandleAction(*input);
        return box.Choice().has_value();
    });
    return *box.Choice();
}

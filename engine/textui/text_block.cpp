#include "engine/textui/text_block.h"

#include <algorithm>

#include "engine/core/hii_strings.h"
#include "engine/textui/glyphs.h"
#include "engine/textui/screen_buffer.h"
#include "engine/textui/text_layout.h"
#include "platform/uefi/protocols/text_output.h"

EFI_STATUS UI_TEXT_BLOCK::Initialize(const CONTROL_INFO& record, const COLOR_SCHEME& colors) {
    if (const EFI_STATUS status = UI_CONTROL::Initialize(record, colors); EFI_ERROR(status)) return status;
    foreground = EFI_BLACK;
    background = colors.textBackground;
    token_ = GetTitleToken(record.question);
    refresh_.Start(record.RefreshPeriod());
    return EFI_SUCCESS;
}

void UI_TEXT_BLOCK::SetString(EFI_HII_HANDLE handle, EFI_STRING_ID token) {
    info.hiiHandle = handle;
    token_ = token;
}

void UI_TEXT_BLOCK::SetText(std::u16string&& text) {
    token_ = 0;
    fixedText_ = std::move(text);
}

EFI_STATUS UI_TEXT_BLOCK::SetJustify(uint8_t justification) {
    if (justification > JUSTIFY_RIGHT) return EFI_INVALID_PARAMETER;
    justification_ = static_cast<Justification>(justification);
    return EFI_SUCCESS;
}

std::u16string_view UI_TEXT_BLOCK::Text(std::u16string& fetched) const {
    if (token_ == 0) return fixedText_;
    fetched = HiiText(info.hiiHandle, token_);
    if (fetched == kSeparatorPrompt) fetched.assign(width, kGlyphHorizontal);
    return fetched;
}

size_t UI_TEXT_BLOCK::LineCount() const {
    std::u16string fetched;
    return WrapText(Text(fetched), width).size();
}

size_t UI_TEXT_BLOCK::GetHeight(const FRAME_INFO& frame) {
    width = RoomLeft(frame.width, gControlIndent + 2);
    return LineCount();
}

EFI_STATUS UI_TEXT_BLOCK::Draw() {
    if (!IsShown()) return EFI_UNSUPPORTED;
    const uint8_t attribute = ConditionState() == COND_GRAYOUT ? background | EFI_DARKGRAY : Attribute();
    std::u16string fetched;
    const std::vector<std::u16string> lines = WrapText(Text(fetched), width);
    const bool inHelpFrame = frameKind == FRAME_KIND_HELP;
    const bool scrolls = inHelpFrame && lines.size() > height;
    firstLine_ = scrolls ? std::min(firstLine_, lines.size() - height) : 0;

    for (size_t i = 0; i < height; ++i) {
        DrawBlanks(column, row + i, inHelpFrame && !scrolls ? width + 1 : width, attribute);
        if (i < lines.size())
            DrawStringAligned(column, column + width, row + i, justification_, lines[firstLine_ + i], attribute);
    }
    AddDirtyRows(row, row + RoomLeft(height, 1));
    if (scrolls) FlushScreen();
    return EFI_SUCCESS;
}

EFI_STATUS UI_TEXT_BLOCK::HandleAction(UI_INPUT& input) {
    if (input.event.kind == INPUT_TIMER) return refresh_.Tick() ? EFI_SUCCESS : EFI_UNSUPPORTED;
    const KEY_ACTION action = input.Action();
    if (frameKind == FRAME_KIND_HELP && (action == KEY_ACTION_K || action == KEY_ACTION_M)) {
        firstLine_ = action == KEY_ACTION_M ? firstLine_ + 1 : RoomLeft(firstLine_, 1);
        Draw();
    }
    return EFI_UNSUPPORTED;
}

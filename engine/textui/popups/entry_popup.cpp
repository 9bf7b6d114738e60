// The popup of labelled text fields of the boot UI services.
#include <algorithm>

#include "engine/core/hii_strings.h"
#include "engine/textui/browser/application.h"
#include "engine/textui/drawing.h"
#include "engine/textui/popups/popup_edit.h"
#include "engine/textui/text_popups.h"
#include "platform/runtime/scoped_event.h"
#include "platform/runtime/services.h"
#include "platform/runtime/text.h"

namespace {

// One row of the popup. Its position is that of the opening bracket.
class EntryField final : public UI_POPUP_EDIT {
public:
    EntryField(EFI_HII_HANDLE strings, const ENTRY_FIELD& field)
        : UI_POPUP_EDIT(HiiText(strings, field.label), field.maxLength, field.masked != 0) {
        SetText(BoundedText(field.text, field.maxLength));
        SetSize(MaxLength() + 2, 1);
    }

    EFI_STATUS Draw() override {
        const uint8_t attribute = editing ? kHighlightAttribute : Attribute();
        DrawStringAligned(0, RoomLeft(column, 2), row, JUSTIFY_RIGHT, title, Attribute());
        DrawString(column, row, u"[" + std::u16string(MaxLength(), u' ') + u"]", attribute);
        DrawString(column + 1, row, CutToWidth(ShownText(), MaxLength()), attribute);
        AddDirtyRow(row);
        return EFI_SUCCESS;
    }
};

class EntryPopup final : public UI_POPUP {
public:
    EntryPopup(std::u16string_view heading, EFI_HII_HANDLE strings, std::span<ENTRY_FIELD> fields,
               ENTRY_VALIDATOR validator)
        : UI_POPUP(Layout::kTitleAndHelpBoxes), requests_(fields), validator_(validator) {
        title = heading;
        for (const ENTRY_FIELD& field : fields) fields_.push_back(std::make_unique<EntryField>(strings, field));
    }

    // False when the popup does not fit on the screen.
    bool LayOut() {
        size_t labelWidth = 0;
        size_t textWidth = 0;
        for (const auto& field : fields_) {
            labelWidth = std::max(labelWidth, DisplayWidth(field->title));
            textWidth = std::max(textWidth, field->MaxLength());
        }
        SetSize(labelWidth + textWidth + 12, fields_.size() + 2);
        size_t fieldOffset = labelWidth + 6;
        if (width < DisplayWidth(title) + 8) {
            width = DisplayWidth(title) + 8;
            fieldOffset = labelWidth + (width - textWidth - labelWidth - 2) / 2;
        }
        if (width + 2 > ScreenColumns() || height + 2 > ScreenRows()) return false;
        Center();
        for (size_t i = 0; i < fields_.size(); ++i) fields_[i]->SetPosition(column + fieldOffset, row + 1 + i);
        return true;
    }

    EFI_STATUS Draw() override {
        UI_POPUP::Draw();
        for (size_t i = 0; i < fields_.size(); ++i) {
            fields_[i]->editing = i == current_;
            fields_[i]->Draw();
        }
        return EFI_SUCCESS;
    }

    EFI_STATUS Run() {
        SaveScreenBehind();
        const ScopedTextInput input;
        const ScopedCursor cursor;
        bool cancelled = false;
        const auto placeCursor = [&] {
            const EntryField& field = *fields_[current_];
            cursor.Place(field.column + 1 + DisplayWidth(field.Text()), field.row, field.Attribute(),
                         field.Text().size() < field.MaxLength());
        };
        RunModal(
            *input,
            [&] {
                if (input->event.kind != INPUT_KEY) return false;
                if (input->Action() == KEY_ACTION_ESCAPE) return cancelled = true;
                HandleKey(*input);
                return current_ >= fields_.size();
            },
            placeCursor);
        if (cancelled) return EFI_ABORTED;
        for (size_t i = 0; i < fields_.size(); ++i) *std::ranges::copy(fields_[i]->Text(), requests_[i].text).out = 0;
        return EFI_SUCCESS;
    }

private:
    void HandleKey(UI_INPUT& input) {
        const size_t last = fields_.size() - 1;
        const KEY_ACTION action = input.Action();
        const char16_t character = input.event.key.character;
        if (action == KEY_ACTION_UP) {
            current_ = RoomLeft(current_, 1);
        } else if (action == KEY_ACTION_DOWN || action == KEY_ACTION_TAB) {
            current_ = std::min(current_ + 1, last);
        } else if (action == KEY_ACTION_HOME || action == KEY_ACTION_END) {
            current_ = action == KEY_ACTION_HOME ? 0 : last;
        } else if (action == KEY_ACTION_ENTER) {
            ++current_;
        } else if (character == 0 || action == KEY_ACTION_BACKSPACE || Accepts(character)) {
            fields_[current_]->HandleAction(input);
        }
    }

    bool Accepts(char16_t character) const {
        const bool isLetter = AsciiUpper(character) >= u'A' && AsciiUpper(character) <= u'Z';
        switch (requests_[current_].kind) {
        case ENTRY_KIND_DIGITS: return IsDigit(character);
        case ENTRY_KIND_LETTERS: return isLetter;
        case ENTRY_KIND_LETTERS_AND_DIGITS: return isLetter || IsDigit(character);
        case ENTRY_KIND_VALIDATED:
            return validator_ == nullptr ||
                   validator_(static_cast<uint16_t>(current_), character, fields_[current_]->Text().data());
        default: return true;
        }
    }

    std::span<ENTRY_FIELD> requests_;
    ENTRY_VALIDATOR validator_;
    std::vector<std::unique_ptr<EntryField>> fields_;
    size_t current_ = 0;
};

}  // namespace

EFI_STATUS TextShowEntryPopup(EFI_HII_HANDLE strings, EFI_STRING_ID title, ENTRY_FIELD* fields, uint16_t fieldCount,
                              ENTRY_VALIDATOR validator) {
    const auto heading = strings != nullptr ? HiiGetString(strings, title) : std::nullopt;
    if (!heading) return EFI_UNSUPPORTED;
    const auto unusable = [](const ENTRY_FIELD& field) { return field.text == nullptr || field.maxLength == 0; };
    if (fields == nullptr || fieldCount == 0 || std::any_of(fields, fields + fieldCount, unusable))
        return EFI_INVALID_PARAMETER;
    if (fieldCount > ScreenRows()) return EFI_UNSUPPORTED;

    const ScopedApplicationTpl level;
    EntryPopup popup(*heading, strings, {fields, fieldCount}, validator);
    if (!popup.LayOut()) return EFI_UNSUPPORTED;
    const EFI_STATUS status = popup.Run();
    if (gApplication != nullptr) gApplication->pageChanged = true;
    return status;
}

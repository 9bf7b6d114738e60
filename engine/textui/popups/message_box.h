// A popup with a wrapped message and a row of buttons or a progress bar.
#pragma once

#include <memory>
#include <optional>
#include <span>

#include "engine/textui/popups/popup.h"
#include "engine/textui/text_block.h"
#include "platform/uefi/private/boot_ui_services.h"

class UI_MESSAGE_BOX final : public UI_POPUP {
public:
    struct Content {
        std::u16string title = {};
        std::u16string message = {};
        std::u16string_view legend = {};  // in the bottom edge of a box without buttons
        uint8_t type = MSGBOX_TYPE_NONE;  // the high nibble justifies the message
        uint32_t colorClass = 0;
        std::span<const EFI_STRING_ID> options = {};  // the buttons of MSGBOX_TYPE_OPTIONS
    };

    // The texts are moved in; the legend, which may be another driver's, is copied. Null, with the status, when memory
    // is short. While setup runs the box gives the screen back when it goes; while an option boots it clears the
    // screen first.
    static std::unique_ptr<UI_MESSAGE_BOX> Open(Content&& content, EFI_STATUS& status);

    void SetMessage(std::u16string&& message) { message_.SetText(std::move(message)); }
    void SetProgress(size_t percent);
    // The button that was chosen; Escape chooses the second.
    std::optional<uint8_t> Choice() const { return choice_; }

    // Also flushes.
    EFI_STATUS Draw() override;
    EFI_STATUS HandleAction(UI_INPUT& input) override;

private:
    UI_MESSAGE_BOX(Content&& content, std::u16string&& legend);

    uint8_t ButtonAttribute(size_t index) const;
    void DrawButtons() const;
    void DrawProgress() const;

    UI_TEXT_BLOCK message_;
    std::u16string legend_;
    uint8_t type_;
    std::vector<std::u16string> buttons_;
    uint8_t selection_ = 0;
    size_t percent_ = 0;
    std::optional<uint8_t> choice_;
};

// Shows the box until a button is chosen.
uint8_t RunMessageBoxLoop(UI_MESSAGE_BOX& box);

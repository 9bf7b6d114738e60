// A popup in which a text is typed, in the clear or masked.
#pragma once

#include <string_view>

#include "engine/textui/popups/popup.h"

// Typed text that never moves in memory and is wiped when it goes: it may be a password.
class SecretText {
public:
    explicit SecretText(size_t maxLength) : buffer_(maxLength + 1) {}
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;
    ~SecretText() { Assign({}); }

    // Keeps what fits.
    void Assign(std::u16string_view text);
    // False when the text is full.
    bool Append(char16_t character);
    void RemoveLast();

    size_t MaxLength() const { return buffer_.size() - 1; }
    // Terminated, and zero from there to the end of the buffer.
    char16_t* Data() { return buffer_.data(); }
    std::u16string_view View() const { return buffer_.data(); }

private:
    std::vector<char16_t> buffer_;
};

class UI_POPUP_EDIT : public UI_POPUP {
public:
    enum class Outcome { kOpen, kAccepted, kCancelled };

    UI_POPUP_EDIT(std::u16string_view prompt, size_t maxLength, bool masked);

    void SetText(std::u16string_view text) { text_.Assign(text); }
    std::u16string_view Text() const { return text_.View(); }
    size_t MaxLength() const { return text_.MaxLength(); }

    EFI_STATUS Draw() override;
    EFI_STATUS HandleAction(UI_INPUT& input) override;
    // Shows the popup until Enter (true) or Escape.
    bool Run();

protected:
    std::u16string ShownText() const;

private:
    void KeepBackup();
    void Type(const KEY_RECORD& key);

    SecretText text_;
    SecretText backup_;  // the text before the first change, for Escape
    bool changed_ = false;
    bool masked_;
    Outcome outcome_ = Outcome::kOpen;
    size_t textRows_ = 1;
    size_t cursorColumn_ = 0;
    size_t cursorRow_ = 0;
};

// The text-mode box in which setup and drive passwords are typed. A provider of SetupUiOverrideProtocol replaces
// each of these.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "platform/runtime/pool.h"
#include "platform/uefi/uefi.h"

// Room for a typed password, which is wiped when it goes out of scope.
template <size_t kMaxLength>
struct PasswordEntry : std::array<char16_t, kMaxLength + 1> {
    PasswordEntry() : std::array<char16_t, kMaxLength + 1>{} {}
    PasswordEntry(const PasswordEntry&) = default;
    ~PasswordEntry() { WipeMemory(this->data(), sizeof(*this)); }
};

struct TextPosition {
    size_t column;
    size_t row;
};

enum class AfterMessage { kGoOn, kWaitForEnter };

// Returns where the entry field goes.
TextPosition DrawPasswordBox(EFI_STRING_ID title, size_t width);
// Takes one character less than `text` holds. EFI_ABORTED for Escape.
EFI_STATUS ReadPasswordText(std::span<char16_t> text, TextPosition at);
void ShowPasswordMessage(size_t width, EFI_STRING_ID message, TextPosition at, AfterMessage after);

// In cells; at least `least`.
size_t WidthForMessage(EFI_STRING_ID message, size_t least = 0);
// Gives a POST key that is already waiting its effect, and drops the rest: they are no part of the password.
void SettleKeysBeforePrompt();

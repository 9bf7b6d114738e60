// What happens when a control reports a choice: the browser turns the page, or a value goes into the working cache.
#pragma once

#include <span>

#include "engine/core/setup_records.h"
#include "platform/runtime/pool.h"

void OnMenuPageChosen(uint16_t pageIndex);
// A link without a page to go to stays where it is.
void OnPageLinkChosen(const CONTROL_INFO& link);
// An error when the value could not be written; a question without storage has nothing to write.
EFI_STATUS OnValueChanged(const CONTROL_INFO& control, std::span<const uint8_t> value);
// An error when neither the drive nor the variable took the password.
EFI_STATUS OnPasswordChanged(const CONTROL_INFO& control, const char16_t* text);

// The bytes that the question stores for that password: encoded when it says so, all zero for an empty one.
class PasswordValue {
public:
    PasswordValue(const CONTROL_INFO& control, const char16_t* text);
    ~PasswordValue() { WipeMemory(bytes_.data(), bytes_.size()); }

    // Empty when memory is short.
    std::span<const uint8_t> Bytes() const { return bytes_.Bytes(); }

private:
    PoolBuffer bytes_;
};

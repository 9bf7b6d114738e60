// The strings that carry text questions' values to their drivers. Each exchange borrows one of a few strings that setup
// keeps in the driver's package, rather than add a string to the package each time, and a string that still holds the
// text is not written again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/uefi/uefi.h"

// A string of the driver's package that holds the text while this lives; its id is kNoString when none could be had.
class BorrowedDriverString {
public:
    BorrowedDriverString(EFI_HII_HANDLE handle, std::u16string_view text);
    ~BorrowedDriverString();
    BorrowedDriverString(const BorrowedDriverString&) = delete;
    BorrowedDriverString& operator=(const BorrowedDriverString&) = delete;

    uint16_t Id() const { return id_; }
    // After the driver's call: what the string was read back as, or nothing when it was not read, and the driver may
    // have written anything into it.
    void NoteText(const std::optional<std::u16string>& text);
    // Leaves no secret behind.
    void Blank();

private:
    EFI_HII_HANDLE handle_;
    uint16_t id_;
};

// The package list changed: its strings may no longer be the ones that setup made. Null: every package list's.
void ForgetDriverStrings(EFI_HII_HANDLE handle);

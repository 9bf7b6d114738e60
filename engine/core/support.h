// Small services that the whole engine shares. Pool memory, device paths, HOBs, variables, events and formatted text
// are in platform/runtime.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/runtime/services.h"
#include "platform/uefi/protocols/unicode_collation.h"

// Overwrites a typed password with zeros and empties the string.
void FreeStringSecure(std::u16string& text);
// The text without its attribute escapes, whether they are written with the ESC character or as "\x1b".
std::u16string StripEscapeSequences(std::u16string_view text);

// The name that the controller's driver gives it, or gives its child.
std::optional<std::u16string> GetControllerName(EFI_HANDLE controller, EFI_HANDLE child = nullptr,
                                                bool* isChild = nullptr);
// Unicode Collation 2, or else the first version.
EFI_STATUS LocateUnicodeCollation(EFI_UNICODE_COLLATION_PROTOCOL*& collation);

// Hands a varstore's values to the form browser, as a driver does inside its callback.
EFI_STATUS PushBlockToBrowser(std::span<const uint8_t> block, const EFI_GUID* guid, const char16_t* name);

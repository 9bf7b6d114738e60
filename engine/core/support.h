// Small services that the whole engine shares. Pool memory, device paths, HOBs, variables and formatted text are in
// platform/runtime.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/uefi/uefi.h"

struct EFI_UNICODE_COLLATION_PROTOCOL;

// Overwrites a typed password with zeros and empties the string.
void FreeStringSecure(std::u16string& text);
// The text without its attribute escapes, whether they are written with the ESC character or as "\x1b".
std::u16string StripEscapeSequences(std::u16string_view text);

// Announces a named event: installs and at once removes a null interface, so that the GUID's notifications fire.
EFI_STATUS SignalProtocolEvent(const EFI_GUID& guid);
// An event notify function whose context is a bool to set.
void SetFlagCallback(EFI_EVENT event, void* flag);
EFI_STATUS ReportStatusCode(uint32_t type, uint32_t value);

// The name that the controller's driver gives it, or gives its child.
std::optional<std::u16string> GetControllerName(EFI_HANDLE controller, EFI_HANDLE child = nullptr,
                                                bool* isChild = nullptr);
// Unicode Collation 2, or else the first version.
EFI_STATUS LocateUnicodeCollation(EFI_UNICODE_COLLATION_PROTOCOL*& collation);

// Hands a varstore's values to the form browser, as a driver does inside its callback.
EFI_STATUS PushBlockToBrowser(std::span<const uint8_t> block, const EFI_GUID* guid, const char16_t* name);

// The firmware version as the setup screens show it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/uefi/uefi.h"

// Printed with "%04x": every decimal digit is a nibble.
constexpr uint32_t kSetupBuildYear = 0x2019;

// Fills the placeholders of the version line's format from the platform's version record.
EFI_STATUS FormatFirmwareVersion(std::u16string& text);
// Fills the version numbers into the version line of every language.
void UpdateVersionStrings();

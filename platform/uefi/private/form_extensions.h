// GUID opcodes with which a form asks the setup driver for more than the standard opcodes say.
#pragma once

#include "platform/uefi/uefi.h"

// In a check box's scope: show it as a box to tick, not as a choice between "Disabled" and "Enabled".
inline constexpr EFI_GUID CheckBoxExtensionGuid = "5C1E7B52-93A4-4D0B-8F36-2A7D41C9E608"_guid;

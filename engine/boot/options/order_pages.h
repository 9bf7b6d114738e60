// Gives the template questions of the boot, driver, legacy-order and language pages their real options.
#pragma once

#include <optional>

#include "platform/uefi/uefi.h"

struct CONTROL_INFO;

// Each points the control at a new copy of its opcodes, so give them a copy of the control.
void FillLanguageOptions(CONTROL_INFO* control);
void FillBootOrderOptions(CONTROL_INFO* control, size_t defaultIndex);
void FillDriverOrderOptions(CONTROL_INFO* control, size_t defaultIndex);
void FillLegacyGroupOptions(CONTROL_INFO* control, size_t defaultIndex);

// The name of the n-th option of the table as a string of that package.
EFI_STRING_ID GetBootOrderOptionToken(EFI_HII_HANDLE package, size_t optionIndex);
EFI_STRING_ID GetDriverOrderOptionToken(EFI_HII_HANDLE package, size_t optionIndex);

// The device above or below the question's slot in the current legacy group.
std::optional<uint16_t> GetLegacyGroupNeighbour(const CONTROL_INFO* control, bool up);

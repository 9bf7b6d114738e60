// The record of the last confirmed save, and the popup that shows it.
#pragma once

#include <string>
#include <vector>

#include "platform/uefi/uefi.h"

// The vendor of the graphical setup's own variables.
inline constexpr EFI_GUID GuiVariableGuid = "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"_guid;

// Replaces the log with a time stamp and the lines.
EFI_STATUS WriteChangeLog(const EFI_TIME& time, const std::vector<std::u16string>& lines);

// Opens the popup of the log.
void OnLastModifiedLabel();

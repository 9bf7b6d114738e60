// The record of the last confirmed save, and the popup that shows it.
#pragma once

#include <string>
#include <vector>

#include "platform/uefi/private/variable_indexes.h"
#include "platform/uefi/uefi.h"

// Replaces the log with a time stamp and the lines.
EFI_STATUS WriteChangeLog(const EFI_TIME& time, const std::vector<std::u16string>& lines);

// Opens the popup of the log.
void OnLastModifiedLabel();

// The column layout of the text pages.
#pragma once

#include "platform/uefi/uefi.h"

// Controls start this far right of their frame's edge.
constexpr size_t gControlIndent = 2;
// Kept free between a wrapped prompt and its value.
constexpr size_t gPromptMargin = 2;
// A control's value starts this far right of its prompt.
extern size_t gPromptColumnWidth;

// Selects the text mode and the layout that fits it. Returns the status of SetTextMode.
EFI_STATUS SetTextLayout();

// Another vendor's form set of any size.
#pragma once

#include "platform/uefi/uefi.h"

// One form of check boxes, numbers and choices, each with a prompt of its own and every fourth under a condition.
// It replaces the one that was published before; 0 questions only remove that.
EFI_STATUS PublishLargeFormSet(uint16_t questions);

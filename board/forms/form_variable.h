// The records in which the form compiler describes its results to the forms driver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/uefi/hii.h"
#include "platform/uefi/uefi.h"

struct FormVariable {
    const char16_t* name;
    EFI_GUID guid;
    uint32_t attributes;
    std::span<const uint8_t> firstValue;  // As long as the variable.
    bool seeded;                          // It gets its first value at power-on when it is absent.
    bool served;                          // The setup driver reaches it through Config Access.
    bool inProfile;
};

// An option whose value and text the board fills in.
struct OptionSlot {
    size_t valueOffset;  // In forms::kFormPackageList.
    EFI_STRING_ID text;
};

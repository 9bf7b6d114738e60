// Finds the hand-off blocks that the early firmware left.
#pragma once

#include <span>

#include "platform/uefi/hob.h"

// Null when the firmware publishes no list.
const EFI_HOB_GENERIC_HEADER* GetHobList();
// The first block of that type after `hob`; null at the end of the list, or for a null `hob`.
const EFI_HOB_GENERIC_HEADER* GetNextHob(uint16_t type, const EFI_HOB_GENERIC_HEADER* hob);
// Moves *hob on to the next capsule block; EFI_NOT_FOUND at the end of the list.
EFI_STATUS GetNextCapsuleHob(const EFI_HOB_GENERIC_HEADER** hob);
// The data of the first block with that name; empty when there is none.
std::span<const uint8_t> GetGuidHobData(const EFI_GUID& name);
EFI_BOOT_MODE GetBootMode();

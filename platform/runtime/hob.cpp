#include "platform/runtime/hob.h"

#include "platform/runtime/services.h"

const EFI_HOB_GENERIC_HEADER* GetHobList() {
    return static_cast<const EFI_HOB_GENERIC_HEADER*>(GetConfigurationTable(EFI_HOB_LIST_GUID));
}

const EFI_HOB_GENERIC_HEADER* GetNextHob(uint16_t type, const EFI_HOB_GENERIC_HEADER* hob) {
    while (hob && hob->HobType != EFI_HOB_TYPE_END_OF_HOB_LIST && hob->HobLength >= sizeof(*hob)) {
        hob = reinterpret_cast<const EFI_HOB_GENERIC_HEADER*>(reinterpret_cast<const uint8_t*>(hob) + hob->HobLength);
        if (hob->HobType == type) return hob;
    }
    return nullptr;
}

EFI_STATUS GetNextCapsuleHob(const EFI_HOB_GENERIC_HEADER** hob) {
    if (!hob) return EFI_INVALID_PARAMETER;
    const EFI_HOB_GENERIC_HEADER* next = GetNextHob(EFI_HOB_TYPE_UEFI_CAPSULE, *hob);
    if (!next) return EFI_NOT_FOUND;
    *hob = next;
    return EFI_SUCCESS;
}

std::span<const uint8_t> GetGuidHobData(const EFI_GUID& name) {
    const EFI_HOB_GENERIC_HEADER* hob = GetHobList();
    while ((hob = GetNextHob(EFI_HOB_TYPE_GUID_EXTENSION, hob))) {
        const auto* named = reinterpret_cast<const EFI_HOB_GUID_TYPE*>(hob);
        if (hob->HobLength >= sizeof(*named) && named->Name == name) {
            return {reinterpret_cast<const uint8_t*>(named + 1), hob->HobLength - sizeof(*named)};
        }
    }
    return {};
}

EFI_BOOT_MODE GetBootMode() {
    const auto* handoff = reinterpret_cast<const EFI_HOB_HANDOFF_INFO_TABLE*>(GetHobList());
    return handoff ? handoff->BootMode : BOOT_WITH_FULL_CONFIGURATION;
}

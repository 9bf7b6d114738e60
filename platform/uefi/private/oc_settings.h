// The memory modules' overclocking profiles, and the voltages that the regulators really put out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/uefi/uefi.h"

enum : uint8_t {
    MEMORY_PROFILE_1 = 1,
    MEMORY_PROFILE_2 = 2,
};

struct OC_STATE {
    static constexpr uint8_t kNoProfile = 0xFF;

    uint8_t profile;  // As for SelectProfile.
    uint8_t reserved[63];
};

struct OcSettingsProtocol {
    static constexpr EFI_GUID kGuid = "20E28787-DF32-4BDA-B7E7-CBBDA3371EF8"_guid;

    // MEMORY_PROFILE_* bits.
    uint8_t (*GetProfiles)();
    // The index counts the profiles that there are; the one after the last stands for none.
    EFI_STATUS (*SelectProfile)(size_t index);
    EFI_STATUS (*GetState)(OC_STATE* state);
    // Of the selected profile; the two calls above bring it up to date.
    char16_t description[64];
};
static_assert(offsetof(OcSettingsProtocol, description) == 24);

// Each regulator installs one of these under its own GUID.
struct VoltageProtocol {
    EFI_STATUS (*Read)(uint64_t* millivolts);
};

struct HardwareInfoProtocol : VoltageProtocol {
    static constexpr EFI_GUID kGuid = "6895BF48-92A7-4AAE-BDC8-7E8B1231C4FF"_guid;  // The memory's regulator.
};

inline constexpr EFI_GUID CoreVoltageProtocolGuid = "2AE82C66-56F0-47CC-AC88-6413DF3D2B13"_guid;

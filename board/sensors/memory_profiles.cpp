#include "board/sensors/memory_profiles.h"

#include <algorithm>

#include "board/forms/form_storage.h"
#include "board/forms/form_symbols.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/oc_settings.h"

namespace {

struct Profile {
    uint16_t mhz;
    uint8_t casLatency, readDelay, writeDelay, prechargeTime, activeTime;
    uint16_t millivolts;

    bool operator==(const Profile&) const = default;
};

constexpr Profile kProfiles[] = {{3466, 16, 18, 18, 18, 38, 1350}, {3600, 18, 22, 22, 22, 44, 1400}};
constexpr Profile kAutomatic = {kAuto, kAuto, kAuto, kAuto, kAuto, kAuto, kAuto};

EFI_STATUS SelectProfile(size_t index);
EFI_STATUS GetState(OC_STATE* state);

OcSettingsProtocol gProtocol = {
    []() -> uint8_t { return MEMORY_PROFILE_1 | MEMORY_PROFILE_2; }, SelectProfile, GetState, {}};

Profile ProfileIn(const CLOCK_SETTINGS& clocks) {
    return {clocks.memoryMhz,     clocks.casLatency, clocks.readDelay,       clocks.writeDelay,
            clocks.prechargeTime, clocks.activeTime, clocks.memoryMillivolts};
}

void Apply(const Profile& profile, CLOCK_SETTINGS& clocks) {
    clocks.memoryMhz = profile.mhz;
    clocks.casLatency = profile.casLatency;
    clocks.readDelay = profile.readDelay;
    clocks.writeDelay = profile.writeDelay;
    clocks.prechargeTime = profile.prechargeTime;
    clocks.activeTime = profile.activeTime;
    clocks.memoryMillivolts = profile.millivolts;
}

void Describe(size_t index) {
    std::u16string text = u"Disabled";
    if (index < std::size(kProfiles)) {
        const Profile& profile = kProfiles[index];
        text = Format(u"DDR4-%d %d-%d-%d-%d %d.%02dV", profile.mhz, profile.casLatency, profile.readDelay,
                      profile.prechargeTime, profile.activeTime, profile.millivolts / 1000,
                      profile.millivolts % 1000 / 10);
    }
    gProtocol.description[text.copy(gProtocol.description, std::size(gProtocol.description) - 1)] = u'\0';
}

EFI_STATUS SelectProfile(size_t index) {
    auto* clocks = EditedValueAs<CLOCK_SETTINGS>(forms::kClocks);
    if (!clocks) return EFI_NOT_READY;
    if (index < std::size(kProfiles)) {
        Apply(kProfiles[index], *clocks);
    } else if (std::ranges::count(kProfiles, ProfileIn(*clocks)) != 0) {
        Apply(kAutomatic, *clocks);  // Values that the user entered stay.
    }
    Describe(index);
    return EFI_SUCCESS;
}

EFI_STATUS GetState(OC_STATE* state) {
    const auto* clocks = EditedValueAs<CLOCK_SETTINGS>(forms::kClocks);
    const size_t index = std::ranges::find(kProfiles, clocks ? ProfileIn(*clocks) : kAutomatic) - kProfiles;
    state->profile = index < std::size(kProfiles) ? static_cast<uint8_t>(index) : OC_STATE::kNoProfile;
    Describe(index);
    return EFI_SUCCESS;
}

}  // namespace

void InstallMemoryProfiles() { InstallProtocol(&gProtocol); }

#include "gui/setup/info/tuning_mode.h"

#include "engine/boot/platform/platform_queries.h"
#include "engine/boot/setup_services.h"
#include "engine/core/variable_cache.h"
#include "platform/uefi/private/setup_variable.h"
#include "platform/uefi/private/tuning_settings.h"

namespace {

struct Switches {
    uint8_t powerSaving;
    uint8_t performanceBoost;

    bool operator==(const Switches&) const = default;
};

std::optional<Switches> gRememberedSwitches;

std::optional<Switches> CachedSwitches() {
    const auto* tuning = FindCachedSettings<TUNING_SETTINGS>();
    if (!tuning) return std::nullopt;
    return Switches{tuning->powerSaving, tuning->performanceBoost};
}

void ApplyTuningModeToOc(uint8_t mode) {
    auto* tuning = FindCachedSettings<TUNING_SETTINGS>();
    if (!tuning || mode >= kTuningCustomized) return;
    tuning->powerSaving = mode == kTuningPowerSaving;
    tuning->performanceBoost = mode == kTuningOptimal;
    RememberOcState();
}

struct ModeRange {
    uint8_t lowest;
    uint8_t highest;
};

ModeRange OfferedModes() {
    uint8_t kind = 0;
    bool flag = false;
    ReadPlatformKind(&kind, &flag);
    const bool cannotSavePower = kind == 3 || kind == 4 || IsCpuFamily17hModel08h();
    const bool cannotBoost = (kind == 1 && flag) || (kind >= 2 && kind <= 4);
    return {cannotSavePower ? kTuningNormal : kTuningPowerSaving, cannotBoost ? kTuningNormal : kTuningOptimal};
}

}  // namespace

std::optional<uint8_t> GetTuningMode() {
    const auto* setup = FindCachedSettings<SETUP_DATA>();
    return setup ? std::optional(setup->tuningMode) : std::nullopt;
}

void SetTuningMode(uint8_t mode) {
    auto* setup = FindCachedSettings<SETUP_DATA>();
    if (!setup || setup->tuningMode == mode) return;
    setup->tuningMode = mode;
    ApplyTuningModeToOc(mode);
    gResetRequired = true;
}

void SyncTuningModeFromOc() {
    auto* setup = FindCachedSettings<SETUP_DATA>();
    const std::optional<Switches> switches = CachedSwitches();
    if (!setup || !switches) return;
    if (!gRememberedSwitches) gRememberedSwitches = switches;
    if (gRememberedSwitches != switches) setup->tuningMode = kTuningCustomized;
}

void RememberOcState() {
    if (const std::optional<Switches> switches = CachedSwitches()) gRememberedSwitches = switches;
}

uint8_t NextTuningMode(uint8_t mode) {
    const ModeRange offered = OfferedModes();
    return mode >= offered.highest ? offered.lowest : mode + 1;
}

uint8_t PreviousTuningMode(uint8_t mode) {
    const ModeRange offered = OfferedModes();
    return mode <= offered.lowest || mode > offered.highest ? offered.highest : mode - 1;
}

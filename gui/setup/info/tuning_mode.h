// The system tuning mode (kTuning* of setup_variable.h), and the two overclocking switches that follow it.
// All of this works on the cached variables; one that is absent or too short is left alone.
#pragma once

#include <cstdint>
#include <optional>

std::optional<uint8_t> GetTuningMode();
// A change also sets the switches and asks for a reset.
void SetTuningMode(uint8_t mode);

// Makes the mode "Customized" if the switches have changed since they were last remembered or set by a mode.
void SyncTuningModeFromOc();
// For when the switches and the mode were replaced together.
void RememberOcState();

// The modes that the arrows lead to. They leave out "Customized" and what the platform does not support.
uint8_t NextTuningMode(uint8_t mode);
uint8_t PreviousTuningMode(uint8_t mode);

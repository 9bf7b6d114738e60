// What the reference board reports about itself. It has no such chips, so these are models: they follow the stored
// settings, and wander a little with the time as real readings do.
#pragma once

// The processor, the memory, the platform kind, the sensors, the regulators and the memory profiles.
void InstallSensors();

// A model of the board's fan controller and of the two fans on it.
#pragma once

#include "platform/uefi/private/fan_controller.h"

// Starts the fans on their stored curves, so the forms must have seeded their variables.
void InstallFanController();

// In revolutions a minute, by the curve that is programmed now. The output is kCpuFanOutput or kChassisFanOutput.
int32_t FanSpeedAt(uint8_t output, int32_t degrees);

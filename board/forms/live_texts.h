// The texts of the forms that tell about this machine.
#pragma once

#include "platform/uefi/hii.h"

void RefreshLiveTexts();

// Reads the sensor behind a question of the monitor tab; any other question is left alone.
void RefreshReading(EFI_QUESTION_ID question);

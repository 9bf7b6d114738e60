// What the special controls of the forms do when they are activated.
#pragma once

#include "engine/core/setup_records.h"

// True when that is all the control does; false when it is not special, or still leads to its page.
bool SpecialControlAction(CONTROL_INFO& control);

// Makes the drive the one that the drive-security page shows.
void SelectSecurityDrive(size_t driveIndex);

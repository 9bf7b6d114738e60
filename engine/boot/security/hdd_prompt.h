// Asks for the password of a locked drive.
#pragma once

#include "engine/boot/security/hdd_security.h"

// Returns once the drive is unlocked or the tries are used up; the boot goes on either way.
void HddPasswordPrompt(HDD_SECURITY_DRIVE& drive);

// The board's pointer, as the toolkit reads it.
#pragma once

#include "platform/uefi/uefi.h"

// Sets it up for the screen and hands it to the event manager. EFI_NOT_FOUND when the board has none.
EFI_STATUS StartPointer();
void StopPointer();

// Around a boot attempt.
void SuspendPointer();
void ResumePointer();

// Off while a progress box is open.
void SetPointerShown(bool shown);

// While the device says so, live values are left alone so that the cursor moves smoothly.
bool IsPointerBusy();

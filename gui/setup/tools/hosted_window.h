// Hosts the small window that another driver may offer as an input pad. Without such a driver nothing happens.
// What the edit box calls is declared in gui/toolkit/application.h.
#pragma once

#include <cstdint>

#include "platform/uefi/uefi.h"

// Whether the point belongs to the client, which is given the pointer for as long as it does.
bool HostedWindowHitTest(uint32_t x, uint32_t y);

// Hides the window when its client shows it, and shows it otherwise; it is then the pages' until toggled again.
// The status of opening it: not found when there is no client or the window cannot be made.
EFI_STATUS HostedWindowToggle();

// A page has come to the top: the window stays over it, or makes way until a page comes that does not mind it.
void PlaceHostedWindow(bool pageHidesIt);

// Whoever showed it: when the pages that it served are left.
void HideHostedWindow();

// When the graphical setup ends.
void CloseHostedWindow();

// Brings up the POST screen once the consoles have arrived.
#pragma once

#include "platform/uefi/uefi.h"

struct EFI_GRAPHICS_OUTPUT_PROTOCOL;

// The Graphics Output interface in use; null when there is none.
extern EFI_GRAPHICS_OUTPUT_PROTOCOL* gPostGop;
// The logo, not the text POST screen, is on the screen.
extern bool gQuietBoot;

// Watches for the consoles. Called last by the driver entry, since a notification may draw at once.
EFI_STATUS RegisterPostNotifications();
void RelocateGop();

// Asks for the power-on passwords and draws the logo or the text screen. Does nothing the second time.
void InitPostScreen();
// Replaces the logo by the text POST screen.
void DismissLogo();
// Draws the text POST screen.
void DrawPostLogo();

// Switch the Console Control mode; they do nothing on a firmware without that protocol.
void SwitchConsoleToText();
void SwitchConsoleToGraphics();
bool IsConsoleInGraphicsMode();

// Takes the console's present size as the engine's; 80 x 24 when the console does not tell it.
void AdoptConsoleSize();
// Makes the engine's size 100 x 31 again.
void UseFullTextScreen();

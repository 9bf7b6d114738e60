// Brings up the POST screen once the consoles have arrived.
#pragma once

#include <optional>

#include "platform/uefi/uefi.h"

struct EFI_GRAPHICS_OUTPUT_PROTOCOL;

// The size of a character of the console, in pixels.
constexpr size_t kTextCellWidth = 8;
constexpr size_t kTextCellHeight = 19;

// The Graphics Output interface in use; null when there is none.
extern EFI_GRAPHICS_OUTPUT_PROTOCOL* gPostGop;
// The logo, not the text POST screen, is on the screen.
extern bool gQuietBoot;

// Watches for the consoles. Called last by the driver entry, since a notification may draw at once.
EFI_STATUS RegisterPostNotifications();
void RelocateGop();

// Asks for the power-on passwords and draws the logo or the text screen. Does nothing the second time.
void InitPostScreen();
// Takes the logo off the screen; DrawPostLogo follows.
void DismissLogo();
// Draws the text POST screen.
void DrawPostLogo();

// Switch the Console Control mode; they do nothing on a firmware without that protocol.
void SwitchConsoleToText();
void SwitchConsoleToGraphics();
bool IsConsoleInGraphicsMode();

// How the engine's text size and the console's present mode are brought together. Each starts from 80 x 24 when
// the console does not tell its mode.
enum class TextModeRule {
    kPostStart,  // take a smaller mode; give a larger one the engine's size, unless the logo is up
    kGrowToFit,  // give a mode larger in both directions the engine's size
    kExact,      // give any other mode the engine's size
    kAdopt,      // take the console's size as the engine's
};
void NegotiateTextMode(TextModeRule rule);
// Makes the engine's size 100 x 31 again.
void UseFullTextScreen();
// Hides the cursor and blanks the console in that attribute.
void ClearConsole(uint8_t attribute);

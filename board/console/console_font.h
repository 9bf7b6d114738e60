// The glyphs that the platform's text console lacks for the languages of setup and of the board's forms.
#pragma once

// Adds them to the HII system font; a console without them shows boxes in their place.
void InstallConsoleFont();

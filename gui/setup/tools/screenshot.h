// Saves a picture of the screen on a USB drive.
#pragma once

// Returns when the user has seen the result, to the page or popup that was on the screen.
void ScreenshotHotKey();

// Saves a picture of the screen on a USB drive.
#pragma once

void ScreenshotHotKey();

// The flash utility's page. It is the current page from EnterFlashUtility until the user leaves.
#pragma once

#include "update/flash/image_identity.h"

void FocusDriveList();
void ShowInternetStatus(bool isOnline);

void ShowFlashImageInfo(const ImageIdentity& image);
// Puts the name that the image goes by behind the folder's path.
void ShowFlashImagePath(const ImageIdentity& image);

// While the chip is written, a progress bar stands in place of the help box. These paint at once.
void EnterFlashingState();
void ShowFlashProgress(uint32_t done, uint32_t total);
void LeaveFlashingState();

// From an image to the reset: the checks, the questions and the flashing. These run on the flash page, and return
// only when nothing was updated.
#pragma once

#include <span>

#include "gui/setup/drives/drive_list.h"

void UpdateFromFile(const USB_DRIVE_LIST& drives, std::u16string_view path);
// `copyName` is the name of the copy that the download left on the USB drives, if it left one.
void UpdateFromDownload(std::span<const uint8_t> image, std::u16string_view copyName);
// Flashes the capsule that the platform left in memory, without asking.
void FlashBootCapsule();

[[noreturn]] void ColdReset();

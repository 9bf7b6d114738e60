// Leaves a downloaded file on the USB drives.
#pragma once

#include <span>
#include <string>

#include "platform/uefi/types.h"

// The name that a file the server calls `wanted` is kept under: the server's name when it is a plain name of an update
// file, else `fallback`. Either way it names a file in the root folder, never a folder, a script or a program.
std::u16string CopyNameFor(std::u16string_view wanted, std::u16string_view fallback);

// Writes the file to the root folder of each USB drive under `name`, or, where a drive has a file of that name already,
// under the first of "NAME-1.EXT" to "NAME-99.EXT" that none of them has: nothing is overwritten. `written` is the name
// used, empty when no drive took the copy. The result is that of the last drive.
EFI_STATUS CopyFileToUSB(const std::u16string& name, std::span<const uint8_t> content, std::u16string& written);

// Removes what CopyFileToUSB wrote under `name`, which no drive had before it: a copy that the flash utility would
// offer as an update must not stay once the image was found to be none.
void DeleteCopyFromUSB(const std::u16string& name);

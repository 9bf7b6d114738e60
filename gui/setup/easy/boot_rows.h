// The rows by which boot options are dragged into order, on the easy page and behind the front page.
#pragma once

#include "gui/setup/items/page_table.h"

enum BOOT_ICON : uint8_t { BOOT_ICON_FLOPPY = 1, BOOT_ICON_DISK = 2, BOOT_ICON_OPTICAL = 3, BOOT_ICON_USB = 5 };

// A disk for whatever is none of the others, and for a number without an option.
BOOT_ICON BootOptionIconIndex(uint16_t number);

// The row's tag is the option's number.
void AppendBootRow(GUI_ITEM& panel, uint16_t number, int32_t width, int32_t height, int32_t fontSize);

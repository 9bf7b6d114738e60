// The record of the last confirmed save, and the popup that shows it.
#pragma once

#include <string>
#include <vector>

#include "gui/setup/items/page_display.h"
#include "platform/uefi/private/variable_indexes.h"
#include "platform/uefi/uefi.h"

// The keys of the frame that the change summary and the log share.
enum : uint32_t {
    kChangesRoot = 40960,
    kChangesDimmer,
    kChangesBand,
    kChangesColumn,
    kChangesTitle,
    kChangesSeparator,
    kChangesMessage,
    kChangesList,
    kChangesFirstButton,  // "Ok", or the log's "Cancel"
    kChangesSecondButton,
};

// The frame with its title, message and list; "Ok" with `onOk` when there is one, and "Cancel".
void BuildChangesPage(GUI_PAGE& page, EFI_STRING_ID title, EFI_STRING_ID message, ItemHandler onOk);

// Replaces the log with a time stamp and the lines.
EFI_STATUS WriteChangeLog(const EFI_TIME& time, const std::vector<std::u16string>& lines);

// Opens the popup of the log.
void OnLastModifiedLabel();

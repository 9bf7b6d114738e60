// What a driver may ask the browser to do when its callback returns.
#pragma once

#include "platform/uefi/protocols/hii_config.h"

// Set when a request discards the current form, whose values the callback's own must then not overwrite.
extern bool gFormDiscarded;

// An unknown request does nothing.
void ProcessActionRequest(EFI_BROWSER_ACTION_REQUEST request);

// Store, or read back, the questions of a page and of every page that its links lead to. The rest of their variables
// stays as it is, in storage and in the working cache. A variable that cannot be read is neither stored nor read
// back, and the apply fails.
EFI_STATUS ApplyPageQuestions(uint32_t pageIndex);
void DiscardPageQuestions(uint32_t pageIndex);

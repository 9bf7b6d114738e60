// Building the run-time tables from the form sets that are installed in the HII database.
#pragma once

#include <cstdint>

#include "platform/uefi/private/variable_indexes.h"
#include "platform/uefi/uefi.h"

// How many form sets were parsed because the image does not know them.
extern uint64_t gDynamicPageCount;

// Binds the compiled pages whose form package is unchanged and parses every other form set. EFI_OUT_OF_RESOURCES,
// with the compiled tables current again, when setup's own pages could not be copied.
EFI_STATUS BuildSetupData();
// Frees the run-time tables and makes the compiled ones current again.
void FreeSetupData();

// Writes gDynamicPageCount to "DynamicPageCount" and reads it back into the working cache.
void PublishDynamicPageCount();

// Of the package's form set with that GUID, or of its first one. EFI_INVALID_PARAMETER when no form set of the
// run-time tables has the handle.
EFI_STATUS GetFormSetTitleHelp(EFI_HII_HANDLE handle, uint16_t& title, uint16_t& help,
                               const EFI_GUID* formSetGuid = nullptr);

// Binds the pages of the setup data image to the installed form sets that they were compiled from.
#pragma once

#include "engine/core/forms/form_sets.h"
#include "engine/core/setup_image.h"

// Fills the page list from the image. A form set that has changed since is parsed in place of its compiled pages; a
// page whose form nobody installed stays, without an HII handle. EFI_OUT_OF_RESOURCES when the pages could not be
// copied whole; the tables then hold part of them and are only fit to be freed.
[[nodiscard]] EFI_STATUS BindCompiledPages();

// The installed form set with the compiled page's identity and form; null when there is none.
FORMSET_ENTRY* FindFormSetOfForm(const PAGE_INFO& compiledPage);

// From the start of the form package; 0 for none.
struct OpcodeOffsets {
    uint64_t question;
    uint64_t condition;
};

// Both take the record's offset in the compiled control area. The copy has no HII handle and no opcodes yet; null
// when memory is short.
OpcodeOffsets CompiledOpcodeOffsets(uint32_t offset);
CONTROL_INFO* CopyCompiledControl(uint32_t offset);

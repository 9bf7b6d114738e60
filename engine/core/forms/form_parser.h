// Turns one form into a page and its controls.
#pragma once

#include <vector>

#include "engine/core/forms/var_stores.h"

// A page that has no place in the page list yet: its indexes and the destinations of its links are still open.
struct ParsedForm {
    PAGE_INFO page{};
    std::vector<CONTROL_INFO*> controls;
};

// `outerCondition` is the condition around the whole form, or null.
ParsedForm ParseForm(const Opcode* form, const Opcode* outerCondition, EFI_HII_HANDLE handle, VarStoreMap& varStores);

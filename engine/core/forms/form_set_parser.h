// Adds an installed form set to the run-time tables.
#pragma once

#include "engine/core/forms/form_sets.h"

// A form with the id and the control count of a removed page takes that page's slot.
// EFI_ABORTED for a form set of a class that setup does not show, and for the driver-health form set, whose pages are
// built all the same. EFI_INVALID_PARAMETER, with nothing added, for a FORM_MAP without a method.
EFI_STATUS ParseFormSet(FORMSET_ENTRY& entry);

// The favourites that a board starts out with.
#pragma once

#include <vector>

#include "engine/core/setup_records.h"

// In the order of the forms.
std::vector<const CONTROL_INFO*> FindDefaultFavourites();

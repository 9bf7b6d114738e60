// The fixed variable indexes are shared with the board.
#pragma once

#include "platform/uefi/private/variable_indexes.h"

// The link to the FAQ in the bottom row of both modes, and the card that it shows.
#pragma once

#include "gui/setup/items/page_table.h"

Item FaqLabel();

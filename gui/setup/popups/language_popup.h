// The language link in the header of both modes, and the list that it drops down.
#pragma once

#include "gui/setup/items/page_table.h"

Item LanguageLabel();

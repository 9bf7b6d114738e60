// The hot keys and the clickable areas of the text-mode browser.
#pragma once

#include <memory>
#include <vector>

#include "engine/textui/ui_object.h"

// One object for each key of gHotKeyTable, then one for each mouse area, in the order in which they are asked.
std::vector<std::unique_ptr<UI_OBJECT>> CreateShortcuts();

// The readable list of all current settings, which the profile page writes to a file.
#pragma once

#include <string>

// A byte order mark, a time stamp and a line "Prompt [value]" for each setting. Empty when there is no setting.
std::u16string BuildSettingsText();

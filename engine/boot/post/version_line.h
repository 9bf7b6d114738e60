// The firmware version as the setup screens show it.
#pragma once

// Fills the version numbers into the version line of every language.
void UpdateVersionStrings();

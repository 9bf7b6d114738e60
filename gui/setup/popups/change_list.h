// Which settings differ from what they were when setup was first entered in this boot.
#pragma once

#include <string>
#include <vector>

// Adds the variables that the snapshot lacks, as they are now; the first call takes them all.
void ExtendSetupEntrySnapshot();

// A line "Prompt [old]->[new]" for each, and none twice.
std::vector<std::u16string> BuildChangeList();

// The lists from which the user deletes boot and driver options. The setup driver does the deleting.
#pragma once

#include <cstdint>

enum class LoadOptionKind { Boot, Driver };

// Lists the stored options. The form package changes, so this must run before the setup driver builds its pages.
void FillDeleteLists();

void UnlistLoadOption(LoadOptionKind kind, uint16_t number);

// The language of the pages. A choice is stored at once, so leaving without saving has to put the old one back.
#pragma once

#include <cstddef>

// Positions in the engine's language table.
size_t CurrentLanguageIndex();
void SetSetupLanguage(size_t index);

// Has every page read its texts again when the language is no longer the one that they show.
void FollowLanguageChange();

// The present language becomes the one to go back to: after a save.
void KeepEntryLanguage();
// At each entry: the first entry in a boot keeps the language, a later one finds it kept.
void NoteEntryLanguage();
// Hides the input pad too.
void RestoreEntryLanguage();

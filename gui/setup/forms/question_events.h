// The one way from a question's widget into the engine: write the value, ask the driver, show what follows from it.
#pragma once

#include "gui/setup/items/item_tree.h"

// `value` is what the control reports: an option index, a switch's state, a number, a text or an EFI_TIME.
void OnQuestionActivated(GUI_ITEM& item, const void* value);

// Runs the owning driver's callback with CHANGING, if the question asks for one.
EFI_STATUS NotifyQuestionChanging(const CONTROL_INFO& control);

// Shows the values and conditions of the open form as they are now; after a change of language, those of every page.
void RefreshCurrentForm();

// True from a question's write until its form has been refreshed. A driver's callback may run popups meanwhile.
bool IsValueEventRunning();

// Shows the message of the first consistency check that fails on the form last shown or in a form set whose values
// were changed since the last save or discard, and then returns true.
bool CheckEditedFormsConsistency();
// After a save or a discard the changed form sets are as stored.
void ForgetEditedForms();

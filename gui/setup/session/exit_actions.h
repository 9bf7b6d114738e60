// Saving, discarding, defaults and the ways out of setup: the questions that are asked, and what their buttons do.
#pragma once

#include "engine/core/graphical_setup.h"
#include "gui/setup/popups/message_box.h"
#include "platform/uefi/private/special_control.h"

// Like those that the engine calls, each shows its question and returns at once.
void ConfirmLoadPreviousValues();
void ConfirmLoadOptimizedDefaults();
void ConfirmLeaveAdvancedMode();

// The first and the second button of such a question.
void OnMessageBoxAction(MESSAGE_ACTION action);
void OnMessageBoxCancel(MESSAGE_ACTION action);

// Ends the main loop after a save that succeeded. After one that did not, it says so, stays and returns false.
bool SaveAndLeaveSetup(bool reset);

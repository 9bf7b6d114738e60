// The popup in which the password of a password question is set, changed or cleared.
#pragma once

#include "engine/core/setup_records.h"

class GUI_PAGE;

// For a first password of the longest kind, as the graphical setup starts. Each question builds it again for itself.
GUI_PAGE& BuildPasswordPopup();

void OpenPasswordPopup(const CONTROL_INFO& question);

// For the message boxes that follow it: the popup again with empty fields, and the end of the old password.
void RetryPassword();
void ClearPassword();

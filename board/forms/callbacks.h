// What the board does when the user changes a question that has a callback.
#pragma once

#include "platform/uefi/hii.h"

// False refuses the value, and the question keeps its old one.
bool OnQuestionChanging(EFI_QUESTION_ID question, const EFI_IFR_TYPE_VALUE& value);

// The value is in the setup driver's working copy now.
void OnQuestionChanged(EFI_QUESTION_ID question, const EFI_IFR_TYPE_VALUE& value);

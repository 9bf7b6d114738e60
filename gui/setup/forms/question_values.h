// What the widgets of a question show: its prompt, its value, its limits or options, and its state.
#pragma once

#include <optional>

#include "engine/core/setup_records.h"
#include "gui/toolkit/control.h"

// Hidden when it is suppressed; disabled when it is greyed out or read-only.
CONTROL_STATE ComputeQuestionState(const CONTROL_INFO& control);

std::u16string GetPromptText(const CONTROL_INFO& control);

// VALUE_TYPE_NONE for a control without a value to show.
VALUE_TYPE GetQuestionValueType(const CONTROL_INFO& control);
VALUE_RECORD BuildQuestionRecord(const CONTROL_INFO& control);

// For a one-of the index of its option. One whose value matches no option is given its default, or else its smallest.
ValueBytes GetQuestionValue(const CONTROL_INFO& control);

// The bytes of the question's width, from the working cache or the optimized defaults.
std::optional<ValueBytes> ReadQuestionBytes(const CONTROL_INFO& control, bool useDefaults = false);
// Cut or padded with zeros to the question's width.
EFI_STATUS WriteQuestionBytes(const CONTROL_INFO& control, ValueBytes value);

// A numeric question's DISPLAY_FLAGS.
DISPLAY_FLAGS GetDisplayFlags(const CONTROL_INFO& control);

// The one-of questions that remove the boot or driver option that is chosen.
bool IsDeleteList(const CONTROL_INFO& control);

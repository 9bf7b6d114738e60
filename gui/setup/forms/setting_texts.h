// Settings in words, for the change summary and the settings file.
#pragma once

#include "engine/core/setup_records.h"
#include "gui/toolkit/value.h"

// Lines about a setting are cut to this many characters.
constexpr size_t kLongestSettingLine = 99;

// Whether the control is an ordinary question with a value, and is not suppressed now.
bool IsListedSetting(const CONTROL_INFO& control);

std::u16string SettingPrompt(const CONTROL_INFO& control);
// A value that matches no option counts as the first.
std::u16string SettingValueText(const CONTROL_INFO& control, const ValueBytes& value);

// The line that such a list begins with.
std::u16string TimeStampLine(const EFI_TIME& time);

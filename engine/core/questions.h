// What the user interfaces ask of a control: where its value lives, its options, dates and times, special controls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/opcodes.h"
#include "engine/core/setup_records.h"
#include "platform/uefi/private/special_control.h"

// The offset of the control's value in its variable: 0 in a name/value varstore and for anything but a question,
// kNoVarStoreOffset for a question without a varstore.
uint16_t GetVarStoreOffset(const CONTROL_INFO& control);
// The value's width by control type; the number of containers for an ordered list.
size_t GetControlValueWidth(const CONTROL_INFO& control);
// The bytes that the question takes in its variable, also for an ordered list.
size_t GetStorageWidth(const CONTROL_INFO& control);
// False for a question without a varstore, whose variable index only happens to be 0.
bool HasStorage(const CONTROL_INFO& control);

// A string or password question stores its text padded with zeros, and without a terminator when it fills the width.
std::vector<uint8_t> TextToQuestionValue(std::u16string_view text, size_t width);
std::u16string QuestionValueToText(std::span<const uint8_t> value);
// The question's working value, GetStorageWidth bytes of it.
EFI_STATUS ReadControlValue(const CONTROL_INFO& control, std::vector<uint8_t>& value);
// A question without a varstore has its value only here, as its driver last saw it; zeros until one is held. Its
// driver acts on it in callbacks, and the forms' conditions may refer to it.
void ReadUnstoredValue(const CONTROL_INFO& control, std::span<uint8_t> value);
void HoldUnstoredValue(const CONTROL_INFO& control, std::span<const uint8_t> value);

struct OptionList {
    EFI_HII_HANDLE hiiHandle = nullptr;  // Where the tokens belong: the driver's own package for a check box.
    std::vector<uint16_t> tokens;
    std::vector<uint64_t> values;
    bool hasCallback = false;
    uint16_t questionId = 0;  // Given with hasCallback.
};

// The options of a one-of, ordered list or check box that are not suppressed now. None at all when memory is short, so
// that no value is taken for one that matches no option.
OptionList GetOptionList(const CONTROL_INFO& control);

struct OptionFormat {
    uint8_t type;  // EFI_IFR_TYPE_NUM_SIZE_8 to EFI_IFR_TYPE_NUM_SIZE_64.
    size_t width;
};

std::optional<OptionFormat> FindFirstVisibleOption(const CONTROL_INFO& control);

// Points the control at a private copy of its conditions and its question opcode, which the engine owns. The result is
// the question opcode in that copy and the zeroed room after it, for the caller's options (28 bytes each) and END.
// Copies live until FreeSetupData. Empty without a question opcode, or when memory is short.
std::span<uint8_t> ReserveOptionSpace(size_t optionCount, CONTROL_INFO& control);

// From or to the real-time clock, the wake-up alarm or the working cache, as the question says.
EFI_STATUS GetDateTimeValue(const CONTROL_INFO& control, EFI_TIME& time);
EFI_STATUS SetDateTimeValue(const CONTROL_INFO& control, const EFI_TIME& time);

// Brings the working value in line with storage; when they agree, a callback question gets RETRIEVE.
EFI_STATUS LoadControlValue(const CONTROL_INFO& control);

bool IsPasswordEncoded(const CONTROL_INFO& control);

// The variable index of the question that the control's condition compares; 0 when it is no plain comparison.
uint32_t GetConditionVariable(const CONTROL_INFO& control);
// The comparison opcode of the first condition that tests a special variable, or null. `variableIndex` comes in as
// GetConditionVariable gives it and goes out as the special variable's.
const Opcode* FindSpecialControlRecord(const CONTROL_INFO& control, uint32_t& variableIndex,
                                       const SPECIAL_CONTROL*& record);

// The value that the control's condition compares its special variable with, or kNotSpecial.
uint16_t GetSpecialControlValue(const CONTROL_INFO& control, const SPECIAL_CONTROL** record = nullptr);

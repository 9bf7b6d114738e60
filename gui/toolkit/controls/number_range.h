// The limits of an edited number, for every width, signed or not. Numbers are extended to 64 bits.
#pragma once

#include <cstdint>

#include "gui/toolkit/value.h"

class NumberRange {
public:
    NumberRange(const VALUE_RECORD& record, uint32_t valueType)
        : bias_(IsSignedType(valueType) ? uint64_t{1} << 63 : 0),
          minimum_(Rank(record.minimum)),
          maximum_(Rank(record.maximum)),
          step_(record.step) {}

    bool IsInRange(uint64_t value) const { return Rank(value) >= minimum_ && Rank(value) <= maximum_; }

    // The value stays where a step would leave the range.
    uint64_t StepValue(uint64_t value, bool up) const {
        const uint64_t rank = Rank(value);
        if (up) return rank <= maximum_ && maximum_ - rank >= step_ ? value + step_ : value;
        return rank >= minimum_ && rank - minimum_ >= step_ ? value - step_ : value;
    }

    // Down to a whole number of steps above the minimum. For a value within the range.
    uint64_t SnapToStep(uint64_t value) const { return step_ == 0 ? value : value - (Rank(value) - minimum_) % step_; }

private:
    // Orders signed numbers like unsigned ones, so that no difference overflows.
    uint64_t Rank(uint64_t value) const { return value ^ bias_; }

    uint64_t bias_;
    uint64_t minimum_;
    uint64_t maximum_;
    uint64_t step_;
};

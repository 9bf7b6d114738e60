// What the walks over refused allocations share: a run that refuses its Nth allocation and counts them all, the spread
// of samples that chooses N, and the check that a refusal changed no setting behind the user's back.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/uefi/private/setup_variable.h"
#include "tests/sim/firmware/pool.h"

namespace refusal {

// From its start, refuses the allocation that comes `refused` allocations later, if any, among those that may fail.
class CountedRun {
public:
    CountedRun(sim::Pool& pool, std::optional<size_t> refused) : pool_(pool), start_(pool.Attempts()) {
        if (refused) pool_.FailOnly(*refused);
    }

    // The allocations that might have been refused since the start. The pool refuses none after.
    size_t End() {
        const size_t attempts = pool_.Attempts() - start_;
        pool_.StopFailing();
        return attempts;
    }

private:
    sim::Pool& pool_;
    const size_t start_;
};

// The allocation that sample `sample` of `samples` refuses in a walk of `length`: each in turn, or spread evenly where
// the walk has more. Nothing past the walk's end.
inline std::optional<size_t> SampledAllocation(size_t sample, size_t samples, size_t length) {
    const size_t refused = length > samples ? sample * length / samples : sample;
    if (refused >= length) return std::nullopt;
    return refused;
}

// In the test's output, for the count of walked allocations to be read from a run.
inline void PrintWalkLength(const char* walk, size_t length) {
    std::printf("%s has %zu allocations that may fail.\n", walk, length);
}

// The walks change Fast Boot alone, from off to on: any other change, or that one where it was not asked for, is a
// setting that a refusal corrupted.
inline void ExpectOnlyFastBootTurnedOn(const SETUP_DATA& before, const SETUP_DATA& stored, size_t refused) {
    SETUP_DATA expected = before;
    if (stored.fastBoot != before.fastBoot) expected.fastBoot = 1;
    EXPECT_EQ(std::memcmp(&stored, &expected, sizeof stored), 0) << "allocation " << refused << ": settings changed";
}

}  // namespace refusal

// What the walks over refused allocations and refused reads share: a run that refuses its Nth allocation or read and
// counts them all, the spread of samples that chooses N, and the check that a refusal changed no setting behind the
// user's back.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/uefi/private/setup_variable.h"
#include "tests/sim/firmware/pool.h"
#include "tests/sim/firmware/read_refusals.h"

namespace refusal {

// From its start, refuses the allocation (of the pool) or the read (of sim::ReadRefusals) that comes `refused` later,
// if any, among those that may fail.
template <typename Refuser>
class CountedRun {
public:
    CountedRun(Refuser& refuser, std::optional<size_t> refused) : refuser_(refuser), start_(refuser.Attempts()) {
        if (refused) refuser_.FailOnly(*refused);
    }

    // The attempts that might have been refused since the start. None is refused after.
    size_t End() {
        const size_t attempts = refuser_.Attempts() - start_;
        refuser_.StopFailing();
        return attempts;
    }

private:
    Refuser& refuser_;
    const size_t start_;
};

// The attempt that sample `sample` of `samples` refuses in a walk of `length`: each in turn, or spread evenly where
// the walk has more. Nothing past the walk's end.
inline std::optional<size_t> SampledAllocation(size_t sample, size_t samples, size_t length) {
    const size_t refused = length > samples ? sample * length / samples : sample;
    if (refused >= length) return std::nullopt;
    return refused;
}

// In the test's output, for the count of walked allocations or reads to be read from a run.
inline void PrintWalkLength(const char* walk, size_t length, const char* attempts = "allocations") {
    std::printf("%s has %zu %s that may fail.\n", walk, length, attempts);
}

// The walks change Fast Boot alone, from off to on: any other change, or that one where it was not asked for, is a
// setting that a refusal corrupted.
inline void ExpectOnlyFastBootTurnedOn(const SETUP_DATA& before, const SETUP_DATA& stored, size_t refused,
                                       const char* attempt = "allocation") {
    SETUP_DATA expected = before;
    if (stored.fastBoot != before.fastBoot) expected.fastBoot = 1;
    EXPECT_EQ(std::memcmp(&stored, &expected, sizeof stored), 0) << attempt << " " << refused << ": settings changed";
}

}  // namespace refusal

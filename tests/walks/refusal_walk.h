// What the walks over refused allocations and refused reads share: what each kind refuses, a run that refuses its Nth
// allocation or read and counts them all, the spread of samples that chooses N, and the test class that walks a path
// once for each case and checks that the refusal changed nothing behind the user's back.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "platform/uefi/private/setup_variable.h"
#include "tests/sim/firmware/pool.h"
#include "tests/sim/firmware/read_refusals.h"
#include "tests/sim/machine.h"
#include "tests/walks/stored_state.h"

namespace refusal {

// One allocation of those that may fail. Such a refusal may cost an edit, and with it the lines of the change log and
// the change flag that the walk without a refusal stores: each path checks the settings themselves.
struct Allocations {
    static constexpr const char* kPlural = "allocations";
    static constexpr bool kHoldsEveryStoreToTheWalk = false;
    static sim::Pool& RefuserOf(sim::Machine& machine) { return machine.pool; }
    static std::string Describe(sim::Machine&, size_t refused, size_t length) {
        return "allocation " + std::to_string(refused) + " of " + std::to_string(length);
    }
};

// One read of a variable, of a driver's store, or of a file, with a device error.
struct Reads {
    static constexpr const char* kPlural = "reads";
    static constexpr bool kHoldsEveryStoreToTheWalk = true;
    static sim::ReadRefusals& RefuserOf(sim::Machine& machine) { return machine.reads; }
    static std::string Describe(sim::Machine& machine, size_t refused, size_t) {
        return "read " + std::to_string(refused) + " (" + machine.reads.refused + ")";
    }
};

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
inline std::optional<size_t> SampledAttempt(size_t sample, size_t samples, size_t length) {
    const size_t refused = length > samples ? sample * length / samples : sample;
    if (refused >= length) return std::nullopt;
    return refused;
}

// The walks that change a setting change Fast Boot alone, from off to on: any other change, or that one where it was
// not asked for, is a setting that a refusal corrupted.
inline void ExpectOnlyFastBootTurnedOn(const SETUP_DATA& before, const SETUP_DATA& stored, const std::string& refused) {
    SETUP_DATA expected = before;
    if (stored.fastBoot != before.fastBoot) expected.fastBoot = 1;
    EXPECT_EQ(std::memcmp(&stored, &expected, sizeof stored), 0) << refused << ": settings changed";
}

// The cases of a walk along `Path` with one attempt of `Kind` refused in each: `kSamples` for each of `kVariants`.
// The walk without a refusal is taken once for the process, each variant on a machine of its own, for its length and
// what it leaves stored.
//
// `Path` is a fixture made from one of its variants. Walk(refuser, refused) walks it and gives an Outcome that counts
// the attempts; ExpectCompleted(outcome) checks the walk without a refusal; State() is what the path stores;
// ExpectSound(outcome, refused) checks what a case did beyond changing only what the walk without a refusal changes.
template <typename Path, typename Kind, size_t kSamples, auto... kVariants>
class WalkTest : public Path, public testing::WithParamInterface<std::tuple<typename Path::Variant, size_t>> {
public:
    using Variant = typename Path::Variant;
    using Case = std::tuple<Variant, size_t>;

    static auto Cases() { return testing::Combine(testing::Values(kVariants...), testing::Range<size_t>(0, kSamples)); }
    static std::string CaseName(const testing::TestParamInfo<Case>& info) {
        return Path::VariantName(std::get<Variant>(info.param)) + std::to_string(std::get<size_t>(info.param));
    }

protected:
    explicit WalkTest(Variant variant) : Path(variant) {}
    WalkTest() : WalkTest(std::get<Variant>(this->GetParam())) {}

    static void SetUpTestSuite() {
        for (const Variant variant : {kVariants...}) {
            struct Baseline : WalkTest {
                explicit Baseline(Variant variant) : WalkTest(variant) {}
                void TestBody() override {}
            } baseline(variant);
            baseline.SetUp();
            const auto outcome = baseline.Walk(Kind::RefuserOf(baseline.machine), std::nullopt);
            baseline.ExpectCompleted(outcome);
            std::printf("%s has %zu %s that may fail.\n", Path::WalkName(variant), outcome.attempts, Kind::kPlural);
            completed_[variant] = {outcome.attempts, baseline.State()};
            baseline.TearDown();
        }
    }

    // The case of the test's parameter: nothing may halt, nor, where the kind holds the stores to it, change but what
    // the walk without a refusal changed.
    void WalkWithTheRefusal() {
        const auto [variant, sample] = this->GetParam();
        const Completed& completed = completed_[variant];
        ASSERT_GT(completed.length, 0u);
        const std::optional<size_t> refused = SampledAttempt(sample, kSamples, completed.length);
        if (!refused) GTEST_SKIP() << "the walk has only " << completed.length << " " << Kind::kPlural;
        const StoredState before = this->State();

        const auto outcome = this->Walk(Kind::RefuserOf(this->machine), refused);
        const std::string what = Kind::Describe(this->machine, *refused, completed.length);
        EXPECT_FALSE(this->machine.IsHalted()) << what;
        if constexpr (Kind::kHoldsEveryStoreToTheWalk)
            ExpectUnchangedOrAsEdited(before, completed.left, this->State(), what);
        this->ExpectSound(outcome, what);
    }

private:
    struct Completed {
        size_t length = 0;
        StoredState left;
    };
    static inline std::map<Variant, Completed> completed_;
};

}  // namespace refusal

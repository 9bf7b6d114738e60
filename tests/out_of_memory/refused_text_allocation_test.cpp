// The text-mode setup while one allocation fails, for each allocation in turn: the board's forms are read, a setting
// is changed on its page, another page is opened and left, and F10 saves. Nothing may halt, and a setting is either
// saved or reported as not saved.
#include "tests/out_of_memory/text_walk.h"

namespace {

// At most this many allocations are refused, spread evenly when the walk has more.
constexpr size_t kSamples = 1100;

class RefusedTextAllocationTest : public refusal::TextWalk, public testing::WithParamInterface<size_t> {
protected:
    // The allocations of a walk in which none is refused, counted once for the process on a machine of its own.
    static void SetUpTestSuite() {
        struct Baseline : RefusedTextAllocationTest {
            void TestBody() override {}
        } baseline;
        baseline.SetUp();
        const Outcome outcome = baseline.Walk(baseline.machine.pool, std::nullopt);
        EXPECT_TRUE(outcome.changeShown && outcome.leftAfterSaving);
        EXPECT_EQ(baseline.StoredSetup().fastBoot, 1);
        walkLength_ = outcome.attempts;
        refusal::PrintWalkLength("The walk through the text-mode setup", walkLength_);
        baseline.TearDown();
    }

    static inline size_t walkLength_ = 0;
};

TEST_P(RefusedTextAllocationTest, NothingHaltsAndNoSettingIsPassedForSaved) {
    const size_t length = walkLength_;
    ASSERT_GT(length, 0u);
    const std::optional<size_t> refused = refusal::SampledAllocation(GetParam(), kSamples, length);
    if (!refused) GTEST_SKIP() << "the walk has only " << length << " allocations";
    const SETUP_DATA before = StoredSetup();

    const Outcome outcome = Walk(machine.pool, refused);
    EXPECT_FALSE(machine.IsHalted()) << "allocation " << *refused << " of " << length;
    const SETUP_DATA stored = StoredSetup();
    refusal::ExpectOnlyFastBootTurnedOn(before, stored, *refused);
    if (outcome.changeShown && outcome.leftAfterSaving) {
        EXPECT_EQ(stored.fastBoot, 1) << "allocation " << *refused << ": left as saved without saving";
    }
}

INSTANTIATE_TEST_SUITE_P(Walk, RefusedTextAllocationTest, testing::Range<size_t>(0, kSamples));

}  // namespace

// The text-mode setup while one read fails with a device error, for each read in turn: the board's forms are read, a
// setting is changed on its page, another page is opened and left, and F10 saves. Nothing may change but the edit,
// and a setting is either saved or reported as not saved.
#include "tests/out_of_memory/text_walk.h"
#include "tests/refused_reads/stored_state.h"

namespace {

// More than the walk has, so that each of its reads is refused once.
constexpr size_t kSamples = 720;

class RefusedTextReadTest : public refusal::TextWalk, public testing::WithParamInterface<size_t> {
protected:
    // The reads of a walk in which none is refused, and what it leaves stored, once for the process.
    static void SetUpTestSuite() {
        struct Baseline : RefusedTextReadTest {
            void TestBody() override {}
        } baseline;
        baseline.SetUp();
        const Outcome outcome = baseline.Walk(baseline.machine.reads, std::nullopt);
        EXPECT_TRUE(outcome.changeShown && outcome.leftAfterSaving);
        EXPECT_EQ(baseline.StoredSetup().fastBoot, 1);
        walkLength_ = outcome.attempts;
        edited_ = refusal::StoredState::Of(baseline.machine);
        refusal::PrintWalkLength("The walk through the text-mode setup", walkLength_, "reads");
        baseline.TearDown();
    }

    static inline size_t walkLength_ = 0;
    static inline refusal::StoredState edited_;
};

TEST_P(RefusedTextReadTest, NothingChangesButTheEditAndNoFailurePassesForSaved) {
    const size_t length = walkLength_;
    ASSERT_GT(length, 0u);
    const std::optional<size_t> refused = refusal::SampledAllocation(GetParam(), kSamples, length);
    if (!refused) GTEST_SKIP() << "the walk has only " << length << " reads";
    const SETUP_DATA setupBefore = StoredSetup();
    const refusal::StoredState before = refusal::StoredState::Of(machine);

    const Outcome outcome = Walk(machine.reads, refused);
    const std::string read = std::to_string(*refused) + " (" + machine.reads.refused + ")";
    EXPECT_FALSE(machine.IsHalted()) << "read " << read;
    refusal::ExpectUnchangedOrAsEdited(before, edited_, refusal::StoredState::Of(machine), read);
    const SETUP_DATA stored = StoredSetup();
    refusal::ExpectOnlyFastBootTurnedOn(setupBefore, stored, *refused, "read");
    if (outcome.changeShown && outcome.leftAfterSaving) {
        EXPECT_EQ(stored.fastBoot, 1) << "read " << read << ": left as saved without saving";
    }
}

INSTANTIATE_TEST_SUITE_P(Walk, RefusedTextReadTest, testing::Range<size_t>(0, kSamples));

}  // namespace

// Setup as a person uses it while one allocation fails, for each allocation in turn: a power-on, Delete, a form page,
// a change, another driver's forms arriving, F10, Ok and the boot after the reset. Nothing may halt, and a setting is
// either saved or reported as not saved.
#include "tests/gui/setup/setup_test.h"
#include "tests/out_of_memory/refusal_walk.h"
#include "tests/support/form_driver.h"

namespace {

using namespace ifr;

// At most this many allocations are refused, spread evenly when the walk has more.
constexpr size_t kSamples = 2400;

class RefusedAllocationTest : public SetupTest, public testing::WithParamInterface<size_t> {
protected:
    struct Outcome {
        size_t attempts = 0;
        bool setupOpened = false;
        bool summaryListedTheChange = false;
    };

    // Refuses the allocation that comes `refused` allocations after power-on, if any.
    Outcome Walk(std::optional<size_t> refused) {
        refusal::CountedRun run(machine.pool, refused);
        Outcome outcome;
        machine.PowerOn();
        machine.Press(Key::Delete);
        outcome.setupOpened = machine.WaitFor("Hardware Monitor", 10s);
        machine.Settle();
        ClickIfShown("Boot");
        if (ClickIfShown("Fast Boot")) machine.Press(Key::Enter);
        machine.Call([&] { driver.Publish(driver.FormSet(u"Late Driver", Form(1, driver.Text(u"Late Form"), {}))); });
        machine.Settle();
        machine.Press(Key::F10);
        outcome.summaryListedTheChange = machine.Shows("Fast Boot [Disabled]->[Enabled]");
        ClickIfShown("Ok");
        // A failed save says so and stays; its box is closed, and the walk goes on without saving again.
        ClickIfShown("Ok");
        machine.Settle();
        outcome.attempts = run.End();
        return outcome;
    }

    bool ClickIfShown(std::string_view text) {
        if (!machine.tablet.Read() || !machine.Shows(text)) return false;
        machine.Click(text);
        return true;
    }

    // The allocations of a walk in which none is refused, counted once for the process on a machine of its own.
    static void SetUpTestSuite() {
        struct Baseline : RefusedAllocationTest {
            void TestBody() override {}
        } baseline;
        const Outcome outcome = baseline.Walk(std::nullopt);
        EXPECT_TRUE(outcome.setupOpened && outcome.summaryListedTheChange);
        EXPECT_EQ(baseline.StoredSetup().fastBoot, 1);
        walkLength_ = outcome.attempts;
        refusal::PrintWalkLength("The walk", walkLength_);
    }

    static inline size_t walkLength_ = 0;

    FormDriver driver;
};

TEST_P(RefusedAllocationTest, NothingHaltsAndNoSettingIsPassedForSaved) {
    const size_t length = walkLength_;
    ASSERT_GT(length, 0u);
    const std::optional<size_t> refused = refusal::SampledAllocation(GetParam(), kSamples, length);
    if (!refused) GTEST_SKIP() << "the walk has only " << length << " allocations";
    const SETUP_DATA before = StoredSetup();

    const Outcome outcome = Walk(refused);
    EXPECT_FALSE(machine.IsHalted()) << "allocation " << *refused << " of " << length;
    const SETUP_DATA stored = StoredSetup();
    refusal::ExpectOnlyFastBootTurnedOn(before, stored, *refused);
    // Ok on a summary that lists the change may reset only once the change is stored.
    if (outcome.summaryListedTheChange && machine.Resets() > 0) {
        EXPECT_EQ(stored.fastBoot, 1) << "allocation " << *refused << ": reset without saving";
    }
}

INSTANTIATE_TEST_SUITE_P(Walk, RefusedAllocationTest, testing::Range<size_t>(0, kSamples));

}  // namespace

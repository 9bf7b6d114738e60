// The flash utility while one read fails with a device error, for each read in turn: from a drive, its folders are
// listed and a file is flashed; from the internet, an archive is downloaded and flashed. Nothing may change but what
// the walk without a refusal changes, and only the update itself may reach the flash chip.
#include <map>

#include "tests/out_of_memory/update_walk.h"
#include "tests/refused_reads/stored_state.h"

namespace {

using refusal::Source;

// More than either walk has, so that each of its reads is refused once.
constexpr size_t kSamples = 660;

class RefusedUpdateReadTest : public refusal::UpdateWalk,
                              public testing::WithParamInterface<std::tuple<Source, size_t>> {
protected:
    explicit RefusedUpdateReadTest(Source source) : UpdateWalk(source) {}
    RefusedUpdateReadTest() : RefusedUpdateReadTest(std::get<Source>(GetParam())) {}

    // The reads of each walk in which none is refused, and what it leaves stored, once for the process.
    static void SetUpTestSuite() {
        for (const Source source : {Source::kDrive, Source::kInternet}) {
            struct Baseline : RefusedUpdateReadTest {
                explicit Baseline(Source source) : RefusedUpdateReadTest(source) {}
                void TestBody() override {}
            } baseline(source);
            const Outcome outcome = baseline.Walk(baseline.machine.reads, std::nullopt);
            EXPECT_TRUE(outcome.utilityOpened);
            EXPECT_EQ(baseline.flashed.size(), 1u) << "the walk without a refusal flashes once";
            EXPECT_EQ(baseline.machine.Resets(), 1);
            refusal::PrintWalkLength(
                source == Source::kDrive ? "The walk from the drive" : "The walk from the internet", outcome.attempts,
                "reads");
            walks_[source] = {outcome.attempts, refusal::StoredState::Of(baseline.machine)};
        }
    }

    struct WalkRecord {
        size_t length = 0;
        refusal::StoredState flashed;
    };
    static inline std::map<Source, WalkRecord> walks_;
};

TEST_P(RefusedUpdateReadTest, NothingChangesButTheFlashAndOnlyTheUpdateIsFlashed) {
    const auto [source, sample] = GetParam();
    const WalkRecord& baseline = walks_[source];
    ASSERT_GT(baseline.length, 0u);
    const std::optional<size_t> refused = refusal::SampledAllocation(sample, kSamples, baseline.length);
    if (!refused) GTEST_SKIP() << "the walk has only " << baseline.length << " reads";
    const refusal::StoredState before = refusal::StoredState::Of(machine);

    Walk(machine.reads, refused);
    const std::string read = std::to_string(*refused) + " (" + machine.reads.refused + ")";
    EXPECT_FALSE(machine.IsHalted()) << "read " << read;
    for (const sim::Bytes& file : flashed) EXPECT_EQ(file, update) << "read " << read << ": flashed another file";
    EXPECT_LE(flashed.size(), 1u) << "read " << read;
    refusal::ExpectUnchangedOrAsEdited(before, baseline.flashed, refusal::StoredState::Of(machine), read);
}

INSTANTIATE_TEST_SUITE_P(Walk, RefusedUpdateReadTest,
                         testing::Combine(testing::Values(Source::kDrive, Source::kInternet),
                                          testing::Range<size_t>(0, kSamples)),
                         [](const auto& info) {
                             return refusal::SourceName(std::get<Source>(info.param)) +
                                    std::to_string(std::get<size_t>(info.param));
                         });

}  // namespace

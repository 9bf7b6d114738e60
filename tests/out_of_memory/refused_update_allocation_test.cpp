// The flash utility while one allocation fails, for each allocation in turn: from a drive, its folders are listed and
// a file is flashed; from the internet, an archive is downloaded and flashed. Nothing may halt, and only the update
// itself may ever reach the flash chip.
#include <cstring>
#include <map>

#include "tests/out_of_memory/update_walk.h"

namespace {

using refusal::Source;

// At most this many allocations of each walk are refused, spread evenly over it.
constexpr size_t kSamples = 600;

class RefusedUpdateAllocationTest : public refusal::UpdateWalk,
                                    public testing::WithParamInterface<std::tuple<Source, size_t>> {
protected:
    explicit RefusedUpdateAllocationTest(Source source) : UpdateWalk(source) {}
    RefusedUpdateAllocationTest() : RefusedUpdateAllocationTest(std::get<Source>(GetParam())) {}

    // The allocations of each walk in which none is refused, counted once for the process on a machine of its own.
    static void SetUpTestSuite() {
        for (const Source source : {Source::kDrive, Source::kInternet}) {
            struct Baseline : RefusedUpdateAllocationTest {
                explicit Baseline(Source source) : RefusedUpdateAllocationTest(source) {}
                void TestBody() override {}
            } baseline(source);
            const Outcome outcome = baseline.Walk(baseline.machine.pool, std::nullopt);
            EXPECT_TRUE(outcome.utilityOpened);
            EXPECT_EQ(baseline.flashed.size(), 1u) << "the walk without a refusal flashes once";
            EXPECT_EQ(baseline.machine.Resets(), 1);
            refusal::PrintWalkLength(
                source == Source::kDrive ? "The walk from the drive" : "The walk from the internet", outcome.attempts);
            walkLengths_[source] = outcome.attempts;
        }
    }

    static inline std::map<Source, size_t> walkLengths_;
};

TEST_P(RefusedUpdateAllocationTest, NothingHaltsAndOnlyTheUpdateIsFlashed) {
    const auto [source, sample] = GetParam();
    const size_t length = walkLengths_[source];
    ASSERT_GT(length, 0u);
    const std::optional<size_t> refused = refusal::SampledAllocation(sample, kSamples, length);
    if (!refused) GTEST_SKIP() << "the walk has only " << length << " allocations";
    const auto before = machine.Variable<SETUP_DATA>(u"Setup");

    Walk(machine.pool, refused);
    EXPECT_FALSE(machine.IsHalted()) << "allocation " << *refused << " of " << length;
    for (const sim::Bytes& file : flashed)
        EXPECT_EQ(file, update) << "allocation " << *refused << ": flashed another file";
    EXPECT_LE(flashed.size(), 1u) << "allocation " << *refused;
    const auto after = machine.Variable<SETUP_DATA>(u"Setup");
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "allocation " << *refused << ": settings changed";
}

INSTANTIATE_TEST_SUITE_P(Walk, RefusedUpdateAllocationTest,
                         testing::Combine(testing::Values(Source::kDrive, Source::kInternet),
                                          testing::Range<size_t>(0, kSamples)),
                         [](const auto& info) {
                             return refusal::SourceName(std::get<Source>(info.param)) +
                                    std::to_string(std::get<size_t>(info.param));
                         });

}  // namespace

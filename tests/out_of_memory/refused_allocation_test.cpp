// Setup as a person uses it while one allocation fails, for each allocation in turn, from the machine's first start.
// Nothing may halt or change but what the user edited, and a save or an apply that fails says so.
#include "tests/walks/setup_walk.h"

namespace {

using refusal::SetupWalk;

// At most this many allocations are refused, spread evenly when the walk has more.
constexpr size_t kSamples = 2400;

using RefusedAllocationTest =
    refusal::WalkTest<SetupWalk, refusal::Allocations, kSamples, SetupWalk::Variant::kFirstStart>;

TEST_P(RefusedAllocationTest, NothingHaltsAndNoSettingIsPassedForSaved) { WalkWithTheRefusal(); }

INSTANTIATE_TEST_SUITE_P(Walk, RefusedAllocationTest, RefusedAllocationTest::Cases(), RefusedAllocationTest::CaseName);

}  // namespace

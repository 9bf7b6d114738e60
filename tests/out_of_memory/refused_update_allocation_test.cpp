// The flash utility while one allocation fails, for each allocation in turn, from a drive and from the internet.
// Nothing may halt or change but what the walk without a refusal changes, and only the update itself may ever reach the
// flash chip.
#include "tests/walks/update_walk.h"

namespace {

using refusal::UpdateWalk;

// At most this many allocations of each walk are refused, spread evenly over it.
constexpr size_t kSamples = 600;

using RefusedUpdateAllocationTest = refusal::WalkTest<UpdateWalk, refusal::Allocations, kSamples,
                                                      UpdateWalk::Variant::kDrive, UpdateWalk::Variant::kInternet>;

TEST_P(RefusedUpdateAllocationTest, NothingHaltsAndOnlyTheUpdateIsFlashed) { WalkWithTheRefusal(); }

INSTANTIATE_TEST_SUITE_P(Walk, RefusedUpdateAllocationTest, RefusedUpdateAllocationTest::Cases(),
                         RefusedUpdateAllocationTest::CaseName);

}  // namespace

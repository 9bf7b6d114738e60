// The flash utility while one read fails with a device error, for each read in turn, from a drive and from the
// internet. Nothing may halt or change but what the walk without a refusal changes, and only the update itself may
// reach the flash chip.
#include "tests/walks/update_walk.h"

namespace {

using refusal::UpdateWalk;

// More than either walk has, so that each of its reads is refused once.
constexpr size_t kSamples = 660;

using RefusedUpdateReadTest = refusal::WalkTest<UpdateWalk, refusal::Reads, kSamples, UpdateWalk::Variant::kDrive,
                                                UpdateWalk::Variant::kInternet>;

TEST_P(RefusedUpdateReadTest, NothingChangesButTheFlashAndOnlyTheUpdateIsFlashed) { WalkWithTheRefusal(); }

INSTANTIATE_TEST_SUITE_P(Walk, RefusedUpdateReadTest, RefusedUpdateReadTest::Cases(), RefusedUpdateReadTest::CaseName);

}  // namespace

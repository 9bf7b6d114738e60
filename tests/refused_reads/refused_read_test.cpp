// Setup as a person uses it on a machine that has started before, while one read fails with a device error, for each
// read in turn; once more with a compatibility module and two legacy groups. Nothing may halt or change but what the
// user edited, and a save or an apply that fails says so.
#include "tests/walks/setup_walk.h"

namespace {

using refusal::SetupWalk;

// More than either walk has, so that each of its reads is refused once.
constexpr size_t kSamples = 760;

using RefusedReadTest =
    refusal::WalkTest<SetupWalk, refusal::Reads, kSamples, SetupWalk::Variant::kSettled, SetupWalk::Variant::kLegacy>;

TEST_P(RefusedReadTest, NothingChangesButTheEditAndNoFailurePassesForSuccess) { WalkWithTheRefusal(); }

INSTANTIATE_TEST_SUITE_P(Walk, RefusedReadTest, RefusedReadTest::Cases(), RefusedReadTest::CaseName);

}  // namespace

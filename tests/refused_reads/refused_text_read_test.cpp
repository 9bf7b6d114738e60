// The text-mode setup while one read fails with a device error, for each read in turn. Nothing may halt or change but
// the edit, and a setting is either saved or reported as not saved.
#include "tests/walks/text_walk.h"

namespace {

// More than the walk has, so that each of its reads is refused once.
constexpr size_t kSamples = 720;

using RefusedTextReadTest =
    refusal::WalkTest<refusal::TextWalk, refusal::Reads, kSamples, refusal::TextWalk::Variant::kText>;

TEST_P(RefusedTextReadTest, NothingChangesButTheEditAndNoFailurePassesForSaved) { WalkWithTheRefusal(); }

INSTANTIATE_TEST_SUITE_P(Walk, RefusedTextReadTest, RefusedTextReadTest::Cases(), RefusedTextReadTest::CaseName);

}  // namespace

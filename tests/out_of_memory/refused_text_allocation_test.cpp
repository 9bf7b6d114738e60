// The text-mode setup while one allocation fails, for each allocation in turn. Nothing may halt or change but the
// edit, and a setting is either saved or reported as not saved.
#include "tests/walks/text_walk.h"

namespace {

// At most this many allocations are refused, spread evenly when the walk has more.
constexpr size_t kSamples = 1100;

using RefusedTextAllocationTest =
    refusal::WalkTest<refusal::TextWalk, refusal::Allocations, kSamples, refusal::TextWalk::Variant::kText>;

TEST_P(RefusedTextAllocationTest, NothingHaltsAndNoSettingIsPassedForSaved) { WalkWithTheRefusal(); }

INSTANTIATE_TEST_SUITE_P(Walk, RefusedTextAllocationTest, RefusedTextAllocationTest::Cases(),
                         RefusedTextAllocationTest::CaseName);

}  // namespace

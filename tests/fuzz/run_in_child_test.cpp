// An input run in a child leaves the fuzzer's process as it was and gives back what the child returned.
#include "tests/fuzz/run_in_child.h"

#include <gtest/gtest.h>

namespace {

TEST(RunInChild, GivesTheChildsResultAndKeepsNothingOfWhatItChanged) {
    int value = 1;
    EXPECT_TRUE(fuzz::RunInChild([&] { return ++value == 2; }));
    EXPECT_FALSE(fuzz::RunInChild([&] { return ++value == 3; }));
    EXPECT_EQ(value, 1);
}

TEST(RunInChild, AChildThatDiesTakesTheFuzzerWithIt) {
    EXPECT_DEATH(fuzz::RunInChild([]() -> bool { std::abort(); }), "The input.s process ended with");
}

}  // namespace

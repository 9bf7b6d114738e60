#include "platform/runtime/fallible.h"

#include "tests/sim/machine.h"

namespace {

using sim::Pool;

class FallibleTest : public MachineTest {
protected:
    void SetUp() override { machine.PowerOn(Boot::FirmwareOnly); }

    // Grows the container one element at a time, checking that each growth draws exactly one block from the pool: the
    // one that the helper took and handed over. A block that the container did not take is reported by the simulation.
    template <typename C, typename Element>
    void GrowOneByOne(C& container, size_t count, Element element) {
        Pool& pool = Pool::Get();
        for (size_t i = 0; i < count; ++i) {
            const size_t capacity = container.capacity(), allocations = pool.Allocations();
            ASSERT_TRUE(TryAppend(container, element)) << i;
            EXPECT_EQ(pool.Allocations() - allocations, container.capacity() == capacity ? 0u : 1u) << i;
        }
        EXPECT_EQ(container.size(), count);
    }
};

TEST_F(FallibleTest, EachGrowthTakesTheBlockThatWasHandedOver) {
    std::vector<int> numbers;
    GrowOneByOne(numbers, 300, 7);
    std::vector<std::u16string> names;
    GrowOneByOne(names, 40, std::u16string(20, u'n'));
    EXPECT_EQ(names[39], std::u16string(20, u'n'));
    std::u16string text;
    GrowOneByOne(text, 500, u'x');
    std::string narrow;
    GrowOneByOne(narrow, 500, 'y');

    // Reserving past the small-string buffer, just past a capacity, and far past it: the string rounds up by itself.
    for (const size_t count : {3, 8, 15, 16, 29, 31, 1000}) {
        std::u16string wide;
        std::string bytes = "abc";
        ASSERT_TRUE(TryReserve(wide, count) && TryReserve(bytes, count)) << count;
        EXPECT_GE(wide.capacity(), count);
        EXPECT_GE(bytes.capacity(), count);
        ASSERT_TRUE(TryResize(wide, count + 1, u'w') && TryResize(bytes, count + 1)) << count;
        EXPECT_EQ(wide, std::u16string(count + 1, u'w'));
        EXPECT_EQ(bytes.substr(0, 3), "abc");
    }
    auto boxed = TryMakeUnique<std::pair<int, std::u16string>>(4, u"four");
    ASSERT_TRUE(boxed);
    EXPECT_EQ(boxed->second, u"four");
}

TEST_F(FallibleTest, ARefusalLeavesTheContainerAsItWas) {
    Pool& pool = Pool::Get();
    std::vector<std::u16string> names = {u"a", u"b"};
    names.shrink_to_fit();
    std::u16string text = u"0123456";
    std::string bytes(15, 'b');

    pool.FailAfter(0);
    EXPECT_FALSE(TryAppend(names, u"c"));
    EXPECT_FALSE(TryReserve(names, 3));
    EXPECT_FALSE(TryResize(names, 10));
    EXPECT_FALSE(TryAppend(text, u'7'));
    EXPECT_FALSE(TryAppend(text, std::u16string_view(u"more")));
    EXPECT_FALSE(TryResize(bytes, 16, 'c'));
    EXPECT_FALSE(TryMakeUnique<std::u16string>());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(names.capacity(), 2u);
    EXPECT_EQ(text, u"0123456");
    EXPECT_EQ(bytes, std::string(15, 'b'));
    // Shrinking and growing within the capacity need no memory.
    EXPECT_TRUE(TryResize(names, 1) && TryAppend(names, u"z") && TryResize(bytes, 3));
    EXPECT_EQ(names, (std::vector<std::u16string>{u"a", u"z"}));

    pool.StopFailing();
    EXPECT_TRUE(TryAppend(names, u"c"));
    EXPECT_EQ(names.back(), u"c");
    // Lengths that no memory could hold are refused before anything is asked for.
    EXPECT_FALSE(TryReserve(names, names.max_size() + 1));
    EXPECT_FALSE(TryResize(text, SIZE_MAX));
}

TEST_F(FallibleTest, WhereDoublingIsRefusedTheContainerGrowsJustEnough) {
    std::vector<uint8_t> bytes(1000);
    bytes.shrink_to_fit();
    Pool::Get().FailLargerThan(1500);
    ASSERT_TRUE(TryAppend(bytes, 1));
    EXPECT_EQ(bytes.capacity(), 1001u);
    std::u16string text(700, u't');
    text.shrink_to_fit();
    ASSERT_TRUE(TryAppend(text, u'u'));
    EXPECT_EQ(text.capacity(), 701u);
}

// A container that must take a block of the size just refused gets no second request for it, so one refused
// allocation is a shortage that its caller sees.
TEST_F(FallibleTest, OneRefusalOfTheOnlySizeThatWouldDoIsAShortage) {
    Pool& pool = Pool::Get();
    std::vector<int> numbers;
    std::u16string fresh, full(7, u'f');
    std::string wide;
    pool.FailOnly(0);
    EXPECT_FALSE(TryAppend(numbers, 1));
    pool.FailOnly(0);
    EXPECT_FALSE(TryAppend(fresh, std::u16string_view(u"longer than the small buffer")));
    pool.FailOnly(0);
    EXPECT_FALSE(TryResize(wide, 100));
    // Past a full small buffer, doubling asks for what the exact size would ask for.
    pool.FailOnly(0);
    EXPECT_FALSE(TryAppend(full, u'g'));
    EXPECT_TRUE(numbers.empty() && fresh.empty() && wide.empty() && full == std::u16string(7, u'f'));
    EXPECT_FALSE(machine.IsHalted());
}

TEST_F(FallibleTest, AnElementFromTheContainerItselfSurvivesItsGrowth) {
    std::vector<std::u16string> names = {u"a long name that does not fit the small buffer"};
    names.shrink_to_fit();
    ASSERT_TRUE(TryAppend(names, names[0]));
    EXPECT_EQ(names[1], names[0]);

    std::u16string text = u"a text that lies in its own buffer";
    text.shrink_to_fit();
    ASSERT_TRUE(TryAppend(text, std::u16string_view(text).substr(2, 4)));
    EXPECT_EQ(text, u"a text that lies in its own buffertext");
    ASSERT_TRUE(TryResize(names, 5, names[0]));
    EXPECT_EQ(names[4], names[0]);
}

}  // namespace

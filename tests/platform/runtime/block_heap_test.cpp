#include "platform/runtime/block_heap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace {

// Pages from the host, counted, with a limit.
struct Pages {
    static inline size_t inUse = 0;
    static inline size_t limit = SIZE_MAX;
    static inline size_t runs = 0;

    static void* Allocate(size_t pages) {
        if (inUse + pages > limit) return nullptr;
        inUse += pages;
        ++runs;
        return std::aligned_alloc(BlockHeap::kPageSize, pages * BlockHeap::kPageSize);
    }
    static void Free(void* memory, size_t pages) {
        inUse -= pages;
        std::free(memory);
    }
};

class BlockHeapTest : public testing::Test {
protected:
    BlockHeapTest() { Pages::inUse = 0, Pages::limit = SIZE_MAX, Pages::runs = 0; }
    // Runs are never given back; this leaks them on purpose, as the driver's heap lives as long as the driver.
    BlockHeap heap_{{Pages::Allocate, Pages::Free}};
};

TEST_F(BlockHeapTest, BlocksAreAlignedAndHoldWhatWasAsked) {
    for (const size_t size : {0, 1, 15, 16, 17, 128, 129, 200, 257, 1000, 4096, 20000, 32768, 32769, 100000}) {
        void* block = heap_.Allocate(size);
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % BlockHeap::kAlignment, 0u) << size;
        EXPECT_GE(heap_.UsableSize(block), size);
        // Within a quarter, so that a class wastes little.
        EXPECT_LE(heap_.UsableSize(block), std::max<size_t>(size + size / 4 + 16, 16)) << size;
        std::memset(block, 0xA5, heap_.UsableSize(block));
        heap_.Free(block);
    }
    heap_.Free(nullptr);
}

TEST_F(BlockHeapTest, FreedBlockIsUsedAgainForItsClass) {
    void* first = heap_.Allocate(100);
    heap_.Free(first);
    EXPECT_EQ(heap_.Allocate(97), first);
    EXPECT_NE(heap_.Allocate(100), first);
    EXPECT_EQ(Pages::runs, 1u);
}

TEST_F(BlockHeapTest, LargeBlockHasPagesOfItsOwn) {
    void* small = heap_.Allocate(64);
    const size_t runPages = Pages::inUse;
    void* large = heap_.Allocate(BlockHeap::kLargestSmallBlock + 1);
    EXPECT_EQ(Pages::inUse, runPages + 9);
    heap_.Free(small);
    heap_.Free(large);
}

TEST_F(BlockHeapTest, FreedLargeBlockWaitsForAFittingRequest) {
    constexpr size_t kMegabyte = 1024 * 1024;
    void* block = heap_.Allocate(kMegabyte);
    const size_t pages = Pages::inUse;
    heap_.Free(block);
    EXPECT_EQ(Pages::inUse, pages);
    // Far smaller: new pages.
    void* smaller = heap_.Allocate(kMegabyte / 2);
    EXPECT_GT(Pages::inUse, pages);
    EXPECT_EQ(heap_.Allocate(kMegabyte - 1000), block);
    heap_.Free(smaller);
    heap_.Free(block);

    // The oldest go back once too many are kept.
    std::vector<void*> blocks;
    for (size_t i = 0; i < 2 * BlockHeap::kKeptPages * BlockHeap::kPageSize / kMegabyte; ++i) {
        blocks.push_back(heap_.Allocate(kMegabyte));
    }
    for (void* each : blocks) heap_.Free(each);
    EXPECT_LE(Pages::inUse, BlockHeap::kKeptPages + 1);
    EXPECT_EQ(heap_.Allocate(kMegabyte), blocks.back());

    // Only the block in use is left.
    heap_.Trim();
    EXPECT_EQ(Pages::inUse, pages);
}

TEST_F(BlockHeapTest, NoPagesLeftGivesNull) {
    Pages::limit = 0;
    EXPECT_EQ(heap_.Allocate(16), nullptr);
    EXPECT_EQ(heap_.Allocate(1 << 20), nullptr);
    EXPECT_EQ(heap_.Allocate(SIZE_MAX), nullptr);
}

// Blocks of every size are taken and given back in random order; none may overlap another or lose its bytes, and
// the rest of a run that a class could not use still serves smaller classes.
TEST_F(BlockHeapTest, RandomBlocksKeepTheirBytes) {
    std::mt19937 random(20251229);
    std::map<uint8_t*, std::pair<size_t, uint8_t>> live;
    auto check = [&](uint8_t* block) {
        const auto [size, fill] = live[block];
        for (size_t i = 0; i < size; ++i) ASSERT_EQ(block[i], fill) << "block of " << size;
    };
    for (int step = 0; step < 20000; ++step) {
        if (live.empty() || random() % 3 != 0) {
            const size_t size = random() % 2 ? random() % 300 : random() % 40000;
            auto* block = static_cast<uint8_t*>(heap_.Allocate(size));
            ASSERT_NE(block, nullptr);
            const auto fill = static_cast<uint8_t>(random());
            std::memset(block, fill, size);
            // Its neighbours in address order must end before it and start after it.
            auto next = live.lower_bound(block);
            if (next != live.end()) {
                ASSERT_LE(block + size, next->first);
            }
            if (next != live.begin()) {
                ASSERT_LE(std::prev(next)->first + std::prev(next)->second.first, block);
            }
            live[block] = {size, fill};
        } else {
            auto victim = std::next(live.begin(), random() % live.size());
            check(victim->first);
            heap_.Free(victim->first);
            live.erase(victim);
        }
    }
    for (auto& [block, _] : live) check(block);
}

}  // namespace

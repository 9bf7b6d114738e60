#include "platform/runtime/block_heap.h"

namespace {

// Just before each block. The size class, or kLargeBlock with the pages it takes.
struct BlockHeader {
    uint32_t sizeClass;
    uint32_t check;
    uint64_t pages;
};
static_assert(sizeof(BlockHeader) == BlockHeap::kAlignment);

constexpr uint32_t kLargeBlock = UINT32_MAX;
constexpr uint32_t kCheck = 0x6B6C4248;  // "HBlk"

// Classes step by 16 bytes up to 128, then by a quarter of each power of two: 160, 192, 224, 256, 320, ...
constexpr size_t kFineLimit = 128;
constexpr size_t kFineStep = 16;
constexpr size_t kFineClasses = kFineLimit / kFineStep;

constexpr size_t ClassSize(size_t sizeClass) {
    if (sizeClass < kFineClasses) return (sizeClass + 1) * kFineStep;
    const size_t step = sizeClass - kFineClasses;
    const size_t power = kFineLimit << (step / 4);
    return power + power / 4 * (step % 4 + 1);
}

constexpr size_t ClassOf(size_t size) {
    if (size <= kFineLimit) return size == 0 ? 0 : (size - 1) / kFineStep;
    // The power of two below the size, then the quarter above it.
    const unsigned exponent = 63 - __builtin_clzll(size - 1);
    const size_t power = size_t{1} << exponent;
    const size_t quarter = (size - 1 - power) / (power / 4);
    return kFineClasses + (exponent - 7) * 4 + quarter;
}

static_assert(ClassSize(ClassOf(1)) == 16 && ClassSize(ClassOf(129)) == 160 && ClassSize(ClassOf(256)) == 256);
static_assert(ClassSize(ClassOf(257)) == 320);
static_assert(ClassSize(ClassOf(BlockHeap::kLargestSmallBlock)) == BlockHeap::kLargestSmallBlock);

// A kept block serves a request that needs at most this much less.
constexpr size_t SlackPages(size_t pages) { return pages / 8; }

BlockHeader& HeaderOf(void* block) { return static_cast<BlockHeader*>(block)[-1]; }
const BlockHeader& HeaderOf(const void* block) { return static_cast<const BlockHeader*>(block)[-1]; }

}  // namespace

void* BlockHeap::Allocate(size_t size) {
    if (size > kLargestSmallBlock) return AllocateLarge(size);
    return AllocateSmall(ClassOf(size));
}

void* BlockHeap::AllocateSmall(size_t sizeClass) {
    static_assert(ClassOf(kLargestSmallBlock) < kClassCount);
    if (FreeBlock* block = free_[sizeClass]) {
        free_[sizeClass] = block->next;
        return block;
    }
    const size_t stride = sizeof(BlockHeader) + ClassSize(sizeClass);
    if (static_cast<size_t>(runEnd_ - runNext_) < stride) {
        // What is left of the old run is too small for this class; it is given to the smaller classes that fit.
        while (runEnd_ - runNext_ >= static_cast<ptrdiff_t>(sizeof(BlockHeader) + kFineStep)) {
            size_t rest = ClassOf(runEnd_ - runNext_ - sizeof(BlockHeader));
            if (ClassSize(rest) + sizeof(BlockHeader) > static_cast<size_t>(runEnd_ - runNext_)) --rest;
            auto* header = reinterpret_cast<BlockHeader*>(runNext_);
            *header = {static_cast<uint32_t>(rest), kCheck, 0};
            runNext_ += sizeof(BlockHeader) + ClassSize(rest);
            Free(header + 1);
        }
        auto* run = static_cast<uint8_t*>(source_.allocate(kRunPages));
        if (!run) return nullptr;
        runNext_ = run;
        runEnd_ = run + kRunPages * kPageSize;
    }
    auto* header = reinterpret_cast<BlockHeader*>(runNext_);
    *header = {static_cast<uint32_t>(sizeClass), kCheck, 0};
    runNext_ += stride;
    return header + 1;
}

void* BlockHeap::AllocateLarge(size_t size) {
    if (size > SIZE_MAX - sizeof(BlockHeader) - kPageSize) return nullptr;
    const size_t pages = (size + sizeof(BlockHeader) + kPageSize - 1) / kPageSize;
    KeptBlock* best = nullptr;
    for (KeptBlock* kept = newestKept_; kept; kept = kept->older) {
        const size_t keptPages = HeaderOf(kept).pages;
        if (keptPages >= pages && keptPages - pages <= SlackPages(keptPages) &&
            (!best || keptPages < HeaderOf(best).pages)) {
            best = kept;
        }
    }
    if (best) {
        Unkeep(best);
        return best;
    }
    auto* header = static_cast<BlockHeader*>(source_.allocate(pages));
    if (!header) return nullptr;
    *header = {kLargeBlock, kCheck, pages};
    return header + 1;
}

void BlockHeap::Free(void* block) {
    if (!block) return;
    BlockHeader& header = HeaderOf(block);
    if (header.check != kCheck) __builtin_trap();
    if (header.sizeClass == kLargeBlock) {
        Keep(static_cast<KeptBlock*>(block));
        return;
    }
    auto* free = static_cast<FreeBlock*>(block);
    free->next = free_[header.sizeClass];
    free_[header.sizeClass] = free;
}

size_t BlockHeap::UsableSize(const void* block) const {
    const BlockHeader& header = HeaderOf(block);
    if (header.sizeClass == kLargeBlock) return header.pages * kPageSize - sizeof(BlockHeader);
    return ClassSize(header.sizeClass);
}

void BlockHeap::Keep(KeptBlock* block) {
    *block = {nullptr, newestKept_};
    (newestKept_ ? newestKept_->newer : oldestKept_) = block;
    newestKept_ = block;
    keptPages_ += HeaderOf(block).pages;
    while (keptPages_ > kKeptPages) Release(oldestKept_);
}

void BlockHeap::Release(KeptBlock* block) {
    Unkeep(block);
    BlockHeader& header = HeaderOf(block);
    header.check = 0;
    source_.free(&header, header.pages);
}

void BlockHeap::Trim() {
    while (oldestKept_) Release(oldestKept_);
}

void BlockHeap::Unkeep(KeptBlock* block) {
    (block->newer ? block->newer->older : newestKept_) = block->older;
    (block->older ? block->older->newer : oldestKept_) = block->newer;
    keptPages_ -= HeaderOf(block).pages;
}

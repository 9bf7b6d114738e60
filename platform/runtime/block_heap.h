// The driver's own heap: small blocks in size classes, carved from runs of whole pages; large blocks are whole pages.
// Firmware may fill every pool block that it gives out or takes back, and every page that it takes back, a byte at a
// time; under emulation that made an allocation cost as much as drawing into it. Pages come as they are, so the heap
// keeps what it has: small blocks go back to their class, and freed large blocks wait a while for a new owner.
//
// It takes no lock: whoever shares it with notification functions keeps the task priority level raised around it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct PageSource {
    // Null when no pages are left. Page-aligned.
    void* (*allocate)(size_t pages);
    void (*free)(void* memory, size_t pages);
};

class BlockHeap {
public:
    static constexpr size_t kPageSize = 4096;
    static constexpr size_t kAlignment = 16;
    // Anything larger has pages of its own.
    static constexpr size_t kLargestSmallBlock = 32 * 1024;
    // Freed large blocks are kept up to this many pages, the oldest going back to the source first.
    static constexpr size_t kKeptPages = 4096;

    explicit constexpr BlockHeap(PageSource source) : source_(source) {}
    BlockHeap(const BlockHeap&) = delete;
    BlockHeap& operator=(const BlockHeap&) = delete;

    // Aligned to kAlignment; null when the source has no pages left. Size 0 gives a block of its own.
    void* Allocate(size_t size);
    // Accepts null.
    void Free(void* block);
    // What the block can hold, at least the size that it was asked for.
    size_t UsableSize(const void* block) const;
    // Gives the pages of every kept large block back.
    void Trim();

private:
    static constexpr size_t kClassCount = 40;
    static constexpr size_t kRunPages = 64;

    struct FreeBlock {
        FreeBlock* next;
    };
    // Over the block of a kept large block, after its header.
    struct KeptBlock {
        KeptBlock* newer;
        KeptBlock* older;
    };

    void* AllocateSmall(size_t sizeClass);
    void* AllocateLarge(size_t size);
    void Keep(KeptBlock* block);
    void Unkeep(KeptBlock* block);
    void Release(KeptBlock* block);

    PageSource source_;
    std::array<FreeBlock*, kClassCount> free_{};
    // The part of the newest run that no block has used yet.
    uint8_t* runNext_ = nullptr;
    uint8_t* runEnd_ = nullptr;
    KeptBlock* newestKept_ = nullptr;
    KeptBlock* oldestKept_ = nullptr;
    size_t keptPages_ = 0;
};

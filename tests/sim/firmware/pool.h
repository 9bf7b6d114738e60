// The boot-services pool, with the books that tests check and the failures that they order.
#pragma once

#include <optional>
#include <utility>

#include "tests/sim/component.h"

namespace sim {

class Pool : public Component<Pool> {
public:
    // What is allocated now and the most there was, counting the images' `new` and `malloc` too.
    size_t BytesInUse() const { return bytesInUse_; }
    size_t BlocksInUse() const { return blocksInUse_; }
    size_t PeakBytes() const { return peakBytes_; }
    size_t Allocations() const { return allocations_; }
    void ResetPeak() { peakBytes_ = bytesInUse_; }

    // Failures reach AllocatePool, AllocatePages, `malloc` and `new (std::nothrow)`. Plain `new`, which halts a board
    // when it is refused, halts the simulated one only for a block larger than FailLargerThan allows.
    void FailAfter(size_t successes) { successesLeft_ = successes; }
    void FailLargerThan(size_t size) { largest_ = size; }
    size_t LargestBlock() const { return largest_; }
    // Pool blocks up to this size are filled with a pattern, so that reading one before writing it shows. A fuzzer
    // lowers it: filling the large blocks that its inputs declare would take most of its time.
    void FillFreshBlocksUpTo(size_t size) { fillLimit_ = size; }
    // Blocks larger than this are mapped on their own, between pages that cannot be reached, rather than taken from
    // the sanitizer's allocator, which marks all of a large block's shadow at every allocation and free: a fuzzer
    // lowers it, since the sizes that its inputs declare are mostly large and mostly left unwritten.
    void MapBlocksLargerThan(size_t size) { mapLimit_ = size; }
    // Called for each block whose refusal halts the machine, before it halts: a fuzzer stops there, with the stack.
    void (*onHalt)(size_t size) = nullptr;
    // Refuses blocks of just this size, to reach one allocation among many.
    void FailSize(size_t size) { refusedSize_ = size; }
    // Refuses only the allocation that comes `later` allocations after this call, counting those that may fail.
    void FailOnly(size_t later) { refusedAttempt_ = attempts_ + later; }
    // Every allocation that could have been refused so far, refused or not.
    size_t Attempts() const { return attempts_; }
    void StopFailing();
    size_t Failures() const { return failures_; }

    // While it lives, the images' code that a test calls to read the screen is neither counted nor refused: the
    // walks refuse the firmware's own allocations, and a test that looks must not change what it sees.
    class Looking {
    public:
        Looking() : pool_(Exists() ? &Get() : nullptr), was_(pool_ && std::exchange(pool_->looking_, true)) {}
        ~Looking() {
            if (pool_) pool_->looking_ = was_;
        }
        Looking(const Looking&) = delete;
        Looking& operator=(const Looking&) = delete;

    private:
        Pool* pool_;
        bool was_;
    };

    // From now on, notes whether a block is freed with the secret still in it. Text is sought as UTF-16.
    void WatchFor(ByteSpan secret);
    void WatchFor(std::u16string_view secret);
    bool SecretWasFreed() const { return secretWasFreed_; }
    bool SecretIsHeld() const;

    // A copy in the pool, for a result that the caller frees. Null when the pool refuses.
    void* Duplicate(ByteSpan bytes);
    char16_t* Duplicate(const std::u16string& text) { return static_cast<char16_t*>(Duplicate(BytesOfText(text))); }

    // For the rest of the simulation.
    enum class Kind { Pool, Pages, Heap };
    void PowerOn(EFI_BOOT_SERVICES& services);
    void PowerOff();
    bool Refuses(size_t size);
    bool HaltsFor(size_t size);
    void* Book(size_t size, Kind kind);
    static void ReleaseHeapBlock(void* block);
    // How large a block is that Book gave, or that malloc gave without the pool.
    static size_t SizeOf(const void* block);
    // Frees what earlier boots left behind. That waits for the end of the test, which may still hold some of it.
    static void ReleaseAbandonedBlocks();

private:
    static constexpr size_t kMemorySize = size_t{1} << 30;

    EFI_STATUS AllocatePool(EFI_MEMORY_TYPE type, size_t size, void** buffer);
    EFI_STATUS FreePool(const void* buffer);
    EFI_STATUS AllocatePages(EFI_ALLOCATE_TYPE how, EFI_MEMORY_TYPE type, size_t pages, EFI_PHYSICAL_ADDRESS* address);
    EFI_STATUS FreePages(EFI_PHYSICAL_ADDRESS address, size_t pages);
    static bool Release(void* block, Kind kind);
    bool HoldsSecret(const void* block, size_t size) const;

    size_t bytesInUse_ = 0, blocksInUse_ = 0, peakBytes_ = 0, allocations_ = 0, failures_ = 0;
    std::optional<size_t> successesLeft_;
    size_t largest_ = kMemorySize;
    size_t fillLimit_ = kMemorySize;
    size_t mapLimit_ = kMemorySize;
    std::optional<size_t> refusedSize_;
    size_t attempts_ = 0;
    std::optional<size_t> refusedAttempt_;
    Bytes secret_;
    bool secretWasFreed_ = false;
    bool looking_ = false;
};

}  // namespace sim

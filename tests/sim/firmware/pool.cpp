/*
 * Serves the simulated machine's pool and page allocations and keeps a ledger entry for each block
 * it books. An allocation service asks Refuses first and then calls Book, which picks the backing
 * memory, fills it, records it and raises the counters. Release goes the other way: it looks the
 * block up by address and kind, settles the counters and passes the memory to FreeBlock. The
 * counters belong to the Pool instance, but the ledger is static, so a block can still be released
 * when no machine exists.
 */
#include "tests/sim/firmware/pool.h"

#include <malloc.h>
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <cstdlib>
#include <deque>
#include <unordered_map>

#include "tests/sim/firmware/events.h"
#include "tests/sim/host/spare_nodes.h"

namespace sim {
namespace {

constexpr uint8_t kFreshByte = 0xAF;

struct Block {
    size_t size;
    Pool::Kind kind;
    // Set at power-off, when the counters are zeroed: releasing such a block must not subtract
    // from them.
    bool abandoned = false;
    // Kept with the block because mapLimit_ may change while it lives, and FreeBlock must know how
    // the memory was obtained.
    bool mapped = false;
};

// A mapped block lies between two pages that cannot be reached, against the second, and what its own pages hold
// beside it is poisoned: so reaching past either end still stops, as it would in the sanitizer's own blocks.
constexpr size_t kBlockAlignment = 16;
constexpr size_t kFreshPrefix = 4096;  // as much as the sanitizer fills in its own blocks
// Freed mapped blocks stay unreachable for this many frees more, so that a use after the free still stops.
constexpr size_t kUnmappedLater = 16;

struct Mapping {
    size_t length, offset, used;  // the block's offset in the mapping, and its length with the alignment
};

// With 4096-byte pages, a size of 5000 gives used = 5008, pages = 8192, length = 16384 and offset
// = 7280, so the rounded block ends at 12288, where the last page begins. UnmapBlock works the
// layout out again from the size alone, so the result must depend on nothing else.
Mapping MappingFor(size_t size) {
    const size_t used = (size + kBlockAlignment - 1) / kBlockAlignment * kBlockAlignment;
    const size_t pages = (used + EFI_PAGE_SIZE - 1) / EFI_PAGE_SIZE * EFI_PAGE_SIZE;
    return {pages + 2 * EFI_PAGE_SIZE, EFI_PAGE_SIZE + pages - used, used};
}

void* MapBlock(size_t size) {
    const Mapping mapping = MappingFor(size);
    void* mapped = mmap(nullptr, mapping.length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    uint8_t* const first = static_cast<uint8_t*>(mapped) + EFI_PAGE_SIZE;
    uint8_t* const block = static_cast<uint8_t*>(mapped) + mapping.offset;
    mprotect(first, mapping.length - 2 * EFI_PAGE_SIZE, PROT_READ | PROT_WRITE);
    // For 5000 bytes this poisons 3184 bytes before the block, and the next line the 8 bytes of
    // rounding after it.
    ASAN_POISON_MEMORY_REGION(first, block - first);
    ASAN_POISON_MEMORY_REGION(block + size, mapping.used - size);
    return block;
}

void UnmapBlock(void* block, size_t size) {
    struct Freed {
        uint8_t* base;
        size_t length;
    };
    static std::deque<Freed> freed;
    const Mapping mapping = MappingFor(size);
    uint8_t* const base = static_cast<uint8_t*>(block) - mapping.offset;
    // Poison belongs to the address, not to the mapping: left here, it could still mark whatever
    // is mapped at this address later.
    ASAN_UNPOISON_MEMORY_REGION(base + EFI_PAGE_SIZE, mapping.length - 2 * EFI_PAGE_SIZE);
    mprotect(base, mapping.length, PROT_NONE);
    // Gives the memory back at once, while the address range stays reserved and unreachable.
    madvise(base, mapping.length, MADV_DONTNEED);
    freed.push_back({base, mapping.length});
    // The seventeenth free is the first to unmap a block, the oldest one in the queue.
    if (freed.size() <= kUnmappedLater) return;
    munmap(freed.front().base, freed.front().length);
    freed.pop_front();
}

void FreeBlock(void* address, const Block& block) {
    if (block.mapped) return UnmapBlock(address, block.size);
    std::free(address);
}

// The ledger is consulted by operator delete, so it must not use it.
using Ledger = std::unordered_map<void*, Block, std::hash<void*>, std::equal_to<void*>,
                                  SpareNodeAllocator<std::pair<void* const, Block>>>;

Ledger& Blocks() {
    // Placement into malloc memory keeps operator new out of it, and as the ledger is never
    // destroyed, blocks can still be released while static objects are torn down.
    static Ledger* ledger = new (std::malloc(sizeof(Ledger))) Ledger;
    return *ledger;
}

}  // namespace

void Pool::PowerOn(EFI_BOOT_SERVICES& services) {
    services.AllocatePool = kService<&Pool::AllocatePool>;
    services.FreePool = kService<&Pool::FreePool>;
    services.AllocatePages = kService<&Pool::AllocatePages>;
    services.FreePages = kService<&Pool::FreePages>;
    // Only the peak starts afresh: the attempt, allocation and failure counts and the ordered
    // failures carry on into the next boot.
    peakBytes_ = 0;
}

void Pool::PowerOff() {
    for (auto& [address, block] : Blocks()) block.abandoned = true;
    bytesInUse_ = blocksInUse_ = 0;
}

void Pool::ReleaseAbandonedBlocks() {
    // std::erase_if asks once for each entry, so each abandoned block is freed once, just before
    // its entry goes.
    std::erase_if(Blocks(), [](const auto& entry) {
        if (entry.second.abandoned) FreeBlock(entry.first, entry.second);
        return entry.second.abandoned;
    });
}

// The limit of 1 GiB in use at a time still applies afterwards, and the fill and mapping limits
// keep their values.
void Pool::StopFailing() {
    successesLeft_.reset();
    largest_ = kMemorySize;
    refusedSize_.reset();
    refusedAttempt_.reset();
}

// Call it once for each allocation, since it counts the attempt and may spend a success. After
// FailAfter(2) two allocations pass, and all later ones are refused because the count stays at
// zero. A refusal for another reason spends no success.
bool Pool::Refuses(size_t size) {
    if (looking_) return false;
    // An empty optional equals no number, so by default nothing is chosen; after FailOnly(0) the
    // very next attempt is.
    const bool chosen = attempts_++ == refusedAttempt_;
    const bool refused =
        chosen || size > largest_ || size == refusedSize_ || bytesInUse_ + size > kMemorySize || successesLeft_ == 0u;
    if (refused) {
        ++failures_;
    } else if (successesLeft_) {
        --*successesLeft_;
    }
    return refused;
}

// Neither counts an attempt nor spends a success, unlike Refuses.
bool Pool::HaltsFor(size_t size) {
    if (size <= largest_) return false;
    ++failures_;
    if (onHalt) onHalt(size);
    return true;
}

// Does not ask whether the block may be given: the caller does that first. If the host has no
// memory, it returns null before anything is recorded.
void* Pool::Book(size_t size, Kind kind) {
    const bool mapped = size > mapLimit_;
    void* block = mapped                ? MapBlock(size)
                  : kind == Kind::Pages ? std::aligned_alloc(EFI_PAGE_SIZE, size)
                                        : std::malloc(size);
    if (!block) return nullptr;
    if (kind != Kind::Heap && size <= fillLimit_) std::memset(block, kFreshByte, size);
    // Fresh anonymous pages read as zero, which would hide a read before the first write. Stopping
    // after the prefix leaves the rest of a large block without real memory behind it.
    if (mapped) std::memset(block, kFreshByte, std::min(size, kFreshPrefix));
    Blocks()[block] = {size, kind, false, mapped};
    ++allocations_;
    ++blocksInUse_;
    bytesInUse_ += size;
    peakBytes_ = std::max(peakBytes_, bytesInUse_);
    return block;
}

// False, with nothing changed, for an unknown address or another kind. The entry then stays in the
// ledger, which lets ReleaseHeapBlock tell the two cases apart.
bool Pool::Release(void* address, Kind kind) {
    const auto found = Blocks().find(address);
    if (found == Blocks().end() || found->second.kind != kind) return false;
    // A copy, because erasing the entry would leave a reference dangling.
    const Block block = found->second;
    Blocks().erase(found);
    if (!block.abandoned && Exists()) {
        Pool& pool = Get();
        --pool.blocksInUse_;
        pool.bytesInUse_ -= block.size;
        // Must come before FreeBlock, while the bytes can still be read. Once set, the flag holds
        // until the next WatchFor.
        pool.secretWasFreed_ |= pool.HoldsSecret(address, block.size);
    }
    FreeBlock(address, block);
    return true;
}

void Pool::ReleaseHeapBlock(void* block) {
    if (Release(block, Kind::Heap)) return;
    if (Blocks().contains(block)) return Violation("delete or free of memory that came from AllocatePool");
    // An address that the ledger does not know, or null, goes straight to the C library.
    std::free(block);
}

size_t Pool::SizeOf(const void* block) {
    const auto found = Blocks().find(const_cast<void*>(block));
    return found == Blocks().end() ? malloc_usable_size(const_cast<void*>(block)) : found->second.size;
}

void Pool::WatchFor(ByteSpan secret) {
    secret_.assign(secret.begin(), secret.end());
    secretWasFreed_ = false;
}

void Pool::WatchFor(std::u16string_view secret) {
    WatchFor(ByteSpan(reinterpret_cast<const uint8_t*>(secret.data()), secret.size() * sizeof(char16_t)));
}

bool Pool::HoldsSecret(const void* block, size_t size) const {
    // memmem finds an empty needle in any block, so an unset secret has to be ruled out first.
    return !secret_.empty() && memmem(block, size, secret_.data(), secret_.size());
}

bool Pool::SecretIsHeld() const {
    for (const auto& [address, block] : Blocks()) {
        if (!block.abandoned && HoldsSecret(address, block.size)) return true;
    }
    return false;
}

void* Pool::Duplicate(ByteSpan bytes) {
    if (Refuses(bytes.size())) return nullptr;
    auto* copy = static_cast<uint8_t*>(Book(bytes.size(), Kind::Pool));
    // An empty span may have a null pointer, which memcpy must not be given.
    if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
    return copy;
}

EFI_STATUS Pool::AllocatePool(EFI_MEMORY_TYPE, size_t size, void** buffer) {
    Events::Get().RequireTpl(TPL_NOTIFY, "AllocatePool");
    // Checked before Refuses, so that an invalid call does not use up an attempt that a test has
    // chosen.
    if (!buffer) return EFI_INVALID_PARAMETER;
    if (Refuses(size)) return EFI_OUT_OF_RESOURCES;
    *buffer = Book(size, Kind::Pool);
    return EFI_SUCCESS;
}

EFI_STATUS Pool::FreePool(const void* buffer) {
    Events::Get().RequireTpl(TPL_NOTIFY, "FreePool");
    if (Release(const_cast<void*>(buffer), Kind::Pool)) return EFI_SUCCESS;
    Violation(Printf("FreePool of %p, which is not an allocated pool block", buffer));
    return EFI_INVALID_PARAMETER;
}

EFI_STATUS Pool::AllocatePages(EFI_ALLOCATE_TYPE how, EFI_MEMORY_TYPE, size_t pages, EFI_PHYSICAL_ADDRESS* address) {
    if (!address) return EFI_INVALID_PARAMETER;
    if (how == AllocateAddress) return EFI_NOT_FOUND;
    // The bound on pages comes before the multiplication, which therefore cannot overflow.
    if (pages == 0 || pages > kMemorySize / EFI_PAGE_SIZE || Refuses(pages * EFI_PAGE_SIZE))
        return EFI_OUT_OF_RESOURCES;
    // The pages must be usable through a pointer, so an upper limit on their address cannot be honoured.
    *address = reinterpret_cast<uintptr_t>(Book(pages * EFI_PAGE_SIZE, Kind::Pages));
    return EFI_SUCCESS;
}

EFI_STATUS Pool::FreePages(EFI_PHYSICAL_ADDRESS address, size_t pages) {
    const auto found = Blocks().find(reinterpret_cast<void*>(address));
    // The whole allocation must be freed at once: a page count that differs from the booked one is
    // a violation, and the block stays booked.
    if (found != Blocks().end() && found->second.size == pages * EFI_PAGE_SIZE && Release(found->first, Kind::Pages)) {
        return EFI_SUCCESS;
    }
    Violation("FreePages of a range that AllocatePages did not give");
    return EFI_NOT_FOUND;
}

}  // namespace sim

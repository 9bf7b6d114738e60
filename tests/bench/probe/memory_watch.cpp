#include "tests/bench/probe/memory_watch.h"

#include <algorithm>

#include "platform/runtime/scoped_event.h"

namespace {

constexpr uint64_t kPageSize = 4096;

uint64_t gFreeAtStart;
uint32_t gPeak;
decltype(EFI_BOOT_SERVICES::AllocatePool) gAllocatePool;
decltype(EFI_BOOT_SERVICES::AllocatePages) gAllocatePages;

uint64_t FreeBytes() {
    alignas(EFI_MEMORY_DESCRIPTOR) static uint8_t map[256 * 1024];
    const ScopedTpl lock(TPL_NOTIFY);
    size_t size = sizeof(map), key, stride;
    uint32_t version;
    auto* descriptors = reinterpret_cast<EFI_MEMORY_DESCRIPTOR*>(map);
    if (EFI_ERROR(gBS->GetMemoryMap(&size, descriptors, &key, &stride, &version))) return 0;

    uint64_t pages = 0;
    for (size_t offset = 0; offset < size; offset += stride) {
        const auto& range = *reinterpret_cast<const EFI_MEMORY_DESCRIPTOR*>(map + offset);
        if (range.Type == EfiConventionalMemory) pages += range.NumberOfPages;
    }
    return pages * kPageSize;
}

}  // namespace

void SetMemoryBaseline() { gFreeAtStart = FreeBytes(); }

void WatchAllocations() {
    if (gAllocatePool) return;
    gAllocatePool = gBS->AllocatePool;
    gBS->AllocatePool = [](EFI_MEMORY_TYPE type, size_t size, void** buffer) {
        const EFI_STATUS status = gAllocatePool(type, size, buffer);
        if (size >= kPageSize) BytesInUse();
        return status;
    };
    gAllocatePages = gBS->AllocatePages;
    gBS->AllocatePages = [](EFI_ALLOCATE_TYPE how, EFI_MEMORY_TYPE type, size_t pages, EFI_PHYSICAL_ADDRESS* memory) {
        const EFI_STATUS status = gAllocatePages(how, type, pages, memory);
        BytesInUse();
        return status;
    };
    SealTable(gBS->Hdr);
}

uint32_t BytesInUse() {
    const auto inUse = static_cast<uint32_t>(gFreeAtStart - FreeBytes());
    gPeak = std::max(gPeak, inUse);
    return inUse;
}

uint32_t PeakBytes() { return gPeak; }

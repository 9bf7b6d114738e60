/*
 * Loads the image libraries, finds their code and data in memory and keeps a copy of the data to
 * put back later. SnapshotImageData fills the library table that RestoreImageData and IsImageCode
 * read. Until then the ranges are empty, and no address counts as image code.
 */
#include "tests/sim/host/image_data.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "tests/sim/host/folders.h"

namespace sim {
namespace {

struct Library {
    std::string_view name;
    uintptr_t codeBegin = 0, codeEnd = 0;
    uintptr_t dataBegin = 0, dataEnd = 0;
    void* snapshot = nullptr;
};

// Operator new asks IsImageCode, possibly while other statics are still being built, so this table
// must be ready without running code.
constinit Library gLibraries[] = {{.name = "/libsetup.so"}, {.name = "/libboard.so"}};

// memcpy would trip over the red zones that AddressSanitizer keeps between globals.
void CopyUnchecked(void* to, const void* from, size_t size) {
    asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(size) : : "memory");
}

void FindSegments(Library& library, const dl_phdr_info& info) {
    uintptr_t readOnlyEnd = 0;
    for (const auto& segment : std::span(info.dlpi_phdr, info.dlpi_phnum)) {
        const uintptr_t begin = info.dlpi_addr + segment.p_vaddr;
        const uintptr_t end = begin + segment.p_memsz;
        if (segment.p_type == PT_GNU_RELRO) readOnlyEnd = end;
        if (segment.p_type != PT_LOAD) continue;
        // The ranges exclude their end. The size in memory includes zero-initialized data, so that
        // is restored as well.
        if (segment.p_flags & PF_X) library.codeBegin = begin, library.codeEnd = end;
        if (segment.p_flags & PF_W) library.dataBegin = begin, library.dataEnd = end;
    }
    // The loader write-protects the RELRO part after relocation, and restoring it would fault.
    // With data from 0x3000 to 0x5000 and RELRO up to 0x4000, the range starts at 0x4000; without
    // RELRO the clamp leaves it unchanged. This waits for the loop's end because the headers may
    // come in either order.
    library.dataBegin = std::clamp(readOnlyEnd, library.dataBegin, library.dataEnd);
}

int Snapshot(dl_phdr_info* info, size_t, void*) {
    for (Library& library : gLibraries) {
        if (!std::string_view(info->dlpi_name).ends_with(library.name)) continue;
        FindSegments(library, *info);
        const size_t size = library.dataEnd - library.dataBegin;
        library.snapshot = std::malloc(size);
        CopyUnchecked(library.snapshot, reinterpret_cast<void*>(library.dataBegin), size);
    }
    // Zero lets the iteration go on to the next library.
    return 0;
}

EFI_IMAGE_ENTRY_POINT EntryOf(const std::string& path) {
    // Opening a loaded library again yields the same mapping, so asking for an entry on each boot
    // keeps the recorded ranges valid.
    void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        std::exit(EXIT_FAILURE);
    }
    return reinterpret_cast<EFI_IMAGE_ENTRY_POINT>(dlsym(library, "ImageEntry"));
}

}  // namespace

EFI_IMAGE_ENTRY_POINT BoardEntry() { return EntryOf(BuildPath("images/libboard.so")); }
EFI_IMAGE_ENTRY_POINT DriverEntry() { return EntryOf(BuildPath("images/libsetup.so")); }

void SnapshotImageData() {
    // Called only to load the board, since the iteration sees nothing but loaded libraries.
    BoardEntry();
    dl_iterate_phdr(Snapshot, nullptr);
}

void RestoreImageData() {
    for (const Library& library : gLibraries) {
        CopyUnchecked(reinterpret_cast<void*>(library.dataBegin), library.snapshot,
                      library.dataEnd - library.dataBegin);
    }
}

bool IsImageCode(const void* address) {
    const auto value = reinterpret_cast<uintptr_t>(address);
    for (const Library& library : gLibraries) {
        if (value >= library.codeBegin && value < library.codeEnd) return true;
    }
    return false;
}

}  // namespace sim

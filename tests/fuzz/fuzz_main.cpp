// The libFuzzer entry of one target, named by FUZZ_TARGET_NAME. Run with --write-seeds <folder> it only writes the
// target's seeds there; with --longest-input it only prints the longest input worth trying, or 0.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_target.h"
#include "tests/sim/host/image_data.h"

namespace {

// Larger blocks that an input declares keep what the host gives them, which is mostly untouched pages.
constexpr size_t kLargestFilledBlock = size_t{64} << 10;
// The sanitizer's allocator keeps blocks up to this size in classes of its own; larger ones it maps afresh and marks
// whole at every allocation and free, which is what the simulated pool does more cheaply for itself.
constexpr size_t kLargestSharedBlock = size_t{128} << 10;

const fuzz::Target* gTarget = nullptr;
sim::Machine* gMachine = nullptr;

void WriteSeeds(const std::string& folder) {
    int number = 0;
    for (const fuzz::Bytes& seed : gTarget->seeds()) {
        const fuzz::Bytes input = fuzz::SeedInput(*gTarget, seed);
        std::ofstream(folder + "/seed-" + std::to_string(number++), std::ios::binary)
            .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
    }
}

// A halt is what the fuzzer looks for, so it stops where the allocation that halts was made.
void StopAtHalt(size_t size) {
    std::fprintf(stderr, "The pool refused %zu bytes to an allocation that halts the machine\n", size);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    sim::SnapshotImageData();
    gTarget = fuzz::FindTarget(FUZZ_TARGET_NAME);
    if (!gTarget) {
        std::fprintf(stderr, "No fuzz target %s\n", FUZZ_TARGET_NAME);
        _exit(2);
    }
    if (*argc == 2 && std::string((*argv)[1]) == "--longest-input") {
        std::printf("%zu\n", gTarget->longestInput);
        std::fflush(nullptr);
        _exit(0);
    }
    // Firmware never runs the destructors of its statics, and by the end they would meet a machine that is gone.
    std::atexit([] {
        std::fflush(nullptr);
        _exit(0);
    });
    gMachine = new sim::Machine;
    fuzz::PowerOn(*gTarget, *gMachine);
    gMachine->pool.FailLargerThan(fuzz::kLargestBlock);
    gMachine->pool.onHalt = StopAtHalt;
    gMachine->pool.FillFreshBlocksUpTo(kLargestFilledBlock);
    gMachine->pool.MapBlocksLargerThan(kLargestSharedBlock);
    gMachine->console.recordsCalls = false;
    // Some seeds are built by the machine's own servers.
    if (*argc == 3 && std::string((*argv)[1]) == "--write-seeds") {
        WriteSeeds((*argv)[2]);
        std::fflush(nullptr);
        _exit(0);
    }
    // The fuzzer reads its flags after this call.
    if (!gTarget->fuzzerFlags.empty()) {
        static std::vector<char*> arguments((*argv), (*argv) + *argc);
        for (const char* flag : gTarget->fuzzerFlags) arguments.insert(arguments.begin() + 1, const_cast<char*>(flag));
        arguments.push_back(nullptr);
        *argc = static_cast<int>(arguments.size() - 1);
        *argv = arguments.data();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzz::RunInput(*gTarget, *gMachine, {data, size})) {
        std::fprintf(stderr, "The machine halted\n");
        std::abort();
    }
    fuzz::ForgetRecords(*gMachine);
    return 0;
}

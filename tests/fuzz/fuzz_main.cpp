// The libFuzzer entry of one target, named by FUZZ_TARGET_NAME. Run with --write-seeds <folder> it only writes the
// target's seeds there.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/fuzz/fuzz_target.h"
#include "tests/sim/host/image_data.h"

namespace {

// A board has far less memory than the simulated pool, and a reader must cope with being refused.
constexpr size_t kLargestBlock = size_t{256} << 20;

const fuzz::Target* gTarget = nullptr;
sim::Machine* gMachine = nullptr;

void WriteSeeds(const std::string& folder) {
    int number = 0;
    for (const fuzz::Bytes& seed : gTarget->seeds()) {
        std::ofstream(folder + "/seed-" + std::to_string(number++), std::ios::binary)
            .write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    sim::SnapshotImageData();
    gTarget = fuzz::FindTarget(FUZZ_TARGET_NAME);
    if (!gTarget) {
        std::fprintf(stderr, "No fuzz target %s\n", FUZZ_TARGET_NAME);
        _exit(2);
    }
    // Firmware never runs the destructors of its statics, and by the end they would meet a machine that is gone.
    std::atexit([] {
        std::fflush(nullptr);
        _exit(0);
    });
    gMachine = new sim::Machine;
    gMachine->PowerOn(gTarget->boot);
    gMachine->pool.FailLargerThan(kLargestBlock);
    // Some seeds are built by the machine's own servers.
    if (*argc == 3 && std::string((*argv)[1]) == "--write-seeds") {
        WriteSeeds((*argv)[2]);
        std::fflush(nullptr);
        _exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gTarget->run(*gMachine, {data, size});
    // What the machine records for tests would otherwise grow with every input.
    gMachine->log.text.clear();
    gMachine->log.codes.clear();
    gMachine->nvram.writes.clear();
    return 0;
}

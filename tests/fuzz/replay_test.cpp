// Every fuzz target takes its seeds and the inputs that once broke it, in the usual sanitizer build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fuzz/fuzz_target.h"
#include "tests/sim/host/folders.h"

namespace {

using fuzz::Bytes;

std::vector<std::string> TargetNames() {
    std::vector<std::string> names;
    for (const fuzz::Target& target : fuzz::Targets()) names.push_back(target.name);
    return names;
}

// The inputs in the repository that once made the target fail, by file name.
std::vector<std::pair<std::string, Bytes>> Regressions(const std::string& name) {
    std::vector<std::pair<std::string, Bytes>> inputs;
    const std::filesystem::path folder = sim::SourcePath("tests/fuzz/regressions/" + name);
    if (!std::filesystem::is_directory(folder)) return inputs;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(file.path(), std::ios::binary);
        inputs.emplace_back(file.path().filename(), Bytes(std::istreambuf_iterator<char>(in), {}));
    }
    return inputs;
}

class FuzzReplay : public sim::MachineTest, public testing::WithParamInterface<std::string> {};

TEST_P(FuzzReplay, SeedsAndPastFaultsAreReadOrRefusedAndLeaveNoRecords) {
    const fuzz::Target& target = *fuzz::FindTarget(GetParam());
    fuzz::PowerOn(target, machine);
    const auto run = [&](const Bytes& input) {
        const bool ran = fuzz::RunInput(target, machine, input);
        fuzz::ForgetRecords(machine);
        if (ran) return;
        ADD_FAILURE() << "The machine halted";
        fuzz::PowerOn(target, machine);
    };
    const std::vector<Bytes> seeds = target.seeds();
    EXPECT_FALSE(seeds.empty());
    for (const Bytes& seed : seeds) run(fuzz::SeedInput(target, seed));
    for (const auto& [file, input] : Regressions(target.name)) {
        SCOPED_TRACE(file);
        run(input);
    }

    // A fuzzer runs hundreds of thousands of inputs on one machine: what each left in the machine's records for tests
    // would fill its memory within minutes.
    const sim::Hardware& board = machine.hardware;
    EXPECT_TRUE(machine.log.text.empty() && machine.log.codes.empty());
    EXPECT_TRUE(machine.nvram.writes.empty() && machine.nvram.reads.empty());
    EXPECT_TRUE(machine.console.calls.empty() && machine.display.blits.empty() && machine.display.modesSet.empty());
    EXPECT_TRUE(machine.routing.requests.empty() && machine.routing.routed.empty());
    EXPECT_TRUE(board.portWrites.empty() && board.msrWrites.empty() && board.memoryWrites.empty());
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzReplay, testing::ValuesIn(TargetNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace

// The flash utility while one allocation fails, for each allocation in turn: from a drive, its folders are listed and
// a file is flashed; from the internet, an archive is downloaded and flashed. Nothing may halt, and only the update
// itself may ever reach the flash chip.
#include <cstring>
#include <map>

#include "platform/build_settings.h"
#include "platform/uefi/private/network_stack.h"
#include "tests/out_of_memory/refusal_walk.h"
#include "tests/sim/network/network.h"
#include "tests/update/update_test.h"

namespace {

using namespace sim;

// At most this many allocations of each walk are refused, spread evenly over it.
constexpr size_t kSamples = 600;

enum class Source { kDrive, kInternet };

class RefusedUpdateAllocationTest : public UpdateTest, public testing::WithParamInterface<std::tuple<Source, size_t>> {
protected:
    inline static const std::string kIndex = std::string(kUpdateIndexFolder) + kBoardModel + ".idx";
    static constexpr char kArchive[] = "/pub/new/4700.zip";

    struct Outcome {
        size_t attempts = 0;
        bool utilityOpened = false;
    };

    explicit RefusedUpdateAllocationTest(Source source) : source_(source) {
        FileSystem& files = machine.Stick().files;
        files.Write(u"\\A\\B\\old.cap", Bytes(1234));
        files.Write(u"\\x.txt", {1});
        files.Write(u"\\NEW.CAP", update);
        if (source_ == Source::kInternet) {
            machine.EditVariable<NETWORK_STACK_SETTINGS>(u"NetworkStackVar", [](auto& stack) { stack.enabled = 1; });
            machine.EditVariable<SETUP_DATA>(u"Setup", [](auto& setup) { setup.networkRomPolicy = kRomPolicyUefi; });
            const std::string index = IndexEntry("4700", "\\pub\\new\\4700.zip");
            network_.http.files[kIndex] = Bytes(index.begin(), index.end());
            network_.http.files[kArchive] = ZipOf("NEW.CAP", update);
        }
    }
    RefusedUpdateAllocationTest() : RefusedUpdateAllocationTest(std::get<Source>(GetParam())) {}

    // Refuses the allocation that comes `refused` allocations after power-on, if any.
    Outcome Walk(std::optional<size_t> refused) {
        refusal::CountedRun run(machine.pool, refused);
        Outcome outcome;
        machine.PowerOn();
        machine.Press(Key::Delete);
        if (machine.WaitFor("Hardware Monitor", 10s)) {
            machine.Settle();
            ClickIfShown("Tool");
        }
        ClickIfShown("YV Flash 3 Utility");
        outcome.utilityOpened = machine.Shows("Next");
        if (source_ == Source::kDrive) {
            FlashFromDrive();
        } else {
            FlashFromInternet();
        }
        // The reset follows the flash after five seconds.
        machine.RunFor(6s);
        outcome.attempts = run.End();
        return outcome;
    }

    void FlashFromDrive() {
        ClickIfShown("Next");
        ClickIfShown("<DIR>        A");
        ClickIfShown("<DIR>        B");
        ClickIfShown("<DIR>        ..");
        ClickIfShown("<DIR>        ..");
        if (!ClickIfShown("NEW.CAP") || !ClickIfShown("Yes")) return;
        if (machine.Shows("BIOS information:")) machine.Press(Key::Enter);
    }

    void FlashFromInternet() {
        if (!machine.Shows("Next")) return;
        machine.Press({Key::Right, Key::Enter});
        machine.Press(Key::Enter);
        if (!Reaches("Latest BIOS file:")) return;
        machine.Press(Key::Enter);
        if (Reaches("Download successfully!")) ClickIfShown("Yes");
    }

    bool ClickIfShown(std::string_view text) {
        if (!machine.tablet.Read() || !machine.Shows(text)) return false;
        machine.Click(text);
        return true;
    }

    // Waits for a panel while the connection or the download goes on.
    bool Reaches(std::string_view text) {
        const Duration limit = machine.Now() + 60s;
        while (!machine.Shows(text) && machine.Now() < limit) machine.RunFor(500ms);
        machine.RunFor(200ms);
        return machine.Shows(text);
    }

    // The allocations of each walk in which none is refused, counted once for the process on a machine of its own.
    static void SetUpTestSuite() {
        for (const Source source : {Source::kDrive, Source::kInternet}) {
            struct Baseline : RefusedUpdateAllocationTest {
                explicit Baseline(Source source) : RefusedUpdateAllocationTest(source) {}
                void TestBody() override {}
            } baseline(source);
            const Outcome outcome = baseline.Walk(std::nullopt);
            EXPECT_TRUE(outcome.utilityOpened);
            EXPECT_EQ(baseline.flashed.size(), 1u) << "the walk without a refusal flashes once";
            EXPECT_EQ(baseline.machine.Resets(), 1);
            refusal::PrintWalkLength(
                source == Source::kDrive ? "The walk from the drive" : "The walk from the internet", outcome.attempts);
            walkLengths_[source] = outcome.attempts;
        }
    }

    static inline std::map<Source, size_t> walkLengths_;

    Network network_{machine};
    Source source_;
};

TEST_P(RefusedUpdateAllocationTest, NothingHaltsAndOnlyTheUpdateIsFlashed) {
    const auto [source, sample] = GetParam();
    const size_t length = walkLengths_[source];
    ASSERT_GT(length, 0u);
    const std::optional<size_t> refused = refusal::SampledAllocation(sample, kSamples, length);
    if (!refused) GTEST_SKIP() << "the walk has only " << length << " allocations";
    const auto before = machine.Variable<SETUP_DATA>(u"Setup");

    Walk(refused);
    EXPECT_FALSE(machine.IsHalted()) << "allocation " << *refused << " of " << length;
    for (const Bytes& file : flashed) EXPECT_EQ(file, update) << "allocation " << *refused << ": flashed another file";
    EXPECT_LE(flashed.size(), 1u) << "allocation " << *refused;
    const auto after = machine.Variable<SETUP_DATA>(u"Setup");
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "allocation " << *refused << ": settings changed";
}

INSTANTIATE_TEST_SUITE_P(Walk, RefusedUpdateAllocationTest,
                         testing::Combine(testing::Values(Source::kDrive, Source::kInternet),
                                          testing::Range<size_t>(0, kSamples)),
                         [](const auto& info) {
                             return (std::get<Source>(info.param) == Source::kDrive ? "Drive" : "Internet") +
                                    std::to_string(std::get<size_t>(info.param));
                         });

}  // namespace

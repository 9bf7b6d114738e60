// The flash utility while one read fails with a device error, for each read in turn: from a drive, its folders are
// listed and a file is flashed; from the internet, an archive is downloaded and flashed. Nothing may change but the
// flash chip, and only with the update itself.
#include <map>

#include "platform/uefi/private/network_stack.h"
#include "tests/out_of_memory/refusal_walk.h"
#include "tests/refused_reads/stored_state.h"
#include "tests/sim/network/network.h"
#include "tests/update/update_test.h"

namespace {

using namespace sim;

// More than either walk has, so that each of its reads is refused once.
constexpr size_t kSamples = 520;

enum class Source { kDrive, kInternet };

class RefusedUpdateReadTest : public UpdateTest, public testing::WithParamInterface<std::tuple<Source, size_t>> {
protected:
    static constexpr char kIndex[] = "/pub/QUOR/mb/idx/AM4/private/VORNE-J4Q7M-T.idx";
    static constexpr char kArchive[] = "/pub/new/4700.zip";

    explicit RefusedUpdateReadTest(Source source) : source_(source) {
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
    RefusedUpdateReadTest() : RefusedUpdateReadTest(std::get<Source>(GetParam())) {}

    // Refuses the read that comes `refused` reads after power-on, if any. Gives the reads counted.
    size_t Walk(std::optional<size_t> refused) {
        refusal::CountedRun run(machine.reads, refused);
        machine.PowerOn();
        machine.Press(Key::Delete);
        if (machine.WaitFor("Hardware Monitor", 10s)) {
            machine.Settle();
            ClickIfShown("Tool");
        }
        ClickIfShown("YV Flash 3 Utility");
        if (source_ == Source::kDrive) {
            FlashFromDrive();
        } else {
            FlashFromInternet();
        }
        // The reset follows the flash after five seconds.
        machine.RunFor(6s);
        return run.End();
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

    // The reads of each walk in which none is refused, and what it leaves stored, once for the process.
    static void SetUpTestSuite() {
        for (const Source source : {Source::kDrive, Source::kInternet}) {
            struct Baseline : RefusedUpdateReadTest {
                explicit Baseline(Source source) : RefusedUpdateReadTest(source) {}
                void TestBody() override {}
            } baseline(source);
            const size_t length = baseline.Walk(std::nullopt);
            EXPECT_EQ(baseline.flashed.size(), 1u) << "the walk without a refusal flashes once";
            EXPECT_EQ(baseline.machine.Resets(), 1);
            refusal::PrintWalkLength(
                source == Source::kDrive ? "The walk from the drive" : "The walk from the internet", length, "reads");
            walks_[source] = {length, refusal::StoredState::Of(baseline.machine)};
        }
    }

    struct WalkRecord {
        size_t length = 0;
        refusal::StoredState flashed;
    };
    static inline std::map<Source, WalkRecord> walks_;

    Network network_{machine};
    Source source_;
};

TEST_P(RefusedUpdateReadTest, NothingChangesButTheFlashAndOnlyTheUpdateIsFlashed) {
    const auto [source, sample] = GetParam();
    const WalkRecord& baseline = walks_[source];
    ASSERT_GT(baseline.length, 0u);
    const std::optional<size_t> refused = refusal::SampledAllocation(sample, kSamples, baseline.length);
    if (!refused) GTEST_SKIP() << "the walk has only " << baseline.length << " reads";
    const refusal::StoredState before = refusal::StoredState::Of(machine);

    Walk(refused);
    const std::string read = std::to_string(*refused) + " (" + machine.reads.refused + ")";
    EXPECT_FALSE(machine.IsHalted()) << "read " << read;
    for (const Bytes& file : flashed) EXPECT_EQ(file, update) << "read " << read << ": flashed another file";
    EXPECT_LE(flashed.size(), 1u) << "read " << read;
    refusal::ExpectUnchangedOrAsEdited(before, baseline.flashed, refusal::StoredState::Of(machine), read);
}

INSTANTIATE_TEST_SUITE_P(Walk, RefusedUpdateReadTest,
                         testing::Combine(testing::Values(Source::kDrive, Source::kInternet),
                                          testing::Range<size_t>(0, kSamples)),
                         [](const auto& info) {
                             return (std::get<Source>(info.param) == Source::kDrive ? "Drive" : "Internet") +
                                    std::to_string(std::get<size_t>(info.param));
                         });

}  // namespace

// The flash utility as the walks over refused allocations and refused reads take it: from a drive, its folders are
// listed and a file is flashed; from the internet, an archive is downloaded and flashed. The walk goes on past any
// panel that a refusal keeps from showing, and only the update itself may ever reach the flash chip.
#pragma once

#include "platform/build_settings.h"
#include "platform/uefi/private/network_stack.h"
#include "tests/sim/network/network.h"
#include "tests/update/update_test.h"
#include "tests/walks/refusal_walk.h"

namespace refusal {

class UpdateWalk : public UpdateTest {
public:
    // Where the update comes from.
    enum class Variant { kDrive, kInternet };
    static std::string VariantName(Variant source) { return source == Variant::kDrive ? "Drive" : "Internet"; }
    static const char* WalkName(Variant source) {
        return source == Variant::kDrive ? "The walk from the drive" : "The walk from the internet";
    }

protected:
    inline static const std::string kIndex = std::string(kUpdateIndexFolder) + kBoardModel + ".idx";
    static constexpr char kArchive[] = "/pub/new/4700.zip";

    struct Outcome {
        size_t attempts = 0;
        bool utilityOpened = false;
    };

    explicit UpdateWalk(Variant source) : source_(source) {
        sim::FileSystem& files = machine.Stick().files;
        files.Write(u"\\A\\B\\old.cap", sim::Bytes(1234));
        files.Write(u"\\x.txt", {1});
        files.Write(u"\\NEW.CAP", update);
        if (source_ == Variant::kInternet) {
            machine.EditVariable<NETWORK_STACK_SETTINGS>(u"NetworkStackVar", [](auto& stack) { stack.enabled = 1; });
            machine.EditVariable<SETUP_DATA>(u"Setup", [](auto& setup) { setup.networkRomPolicy = kRomPolicyUefi; });
            const std::string index = sim::IndexEntry("4700", "\\pub\\new\\4700.zip");
            network_.http.files[kIndex] = sim::Bytes(index.begin(), index.end());
            network_.http.files[kArchive] = sim::ZipOf("NEW.CAP", update);
        }
    }

    // Refuses the allocation or the read that comes `refused` later than power-on, if any.
    template <typename Refuser>
    Outcome Walk(Refuser& refuser, std::optional<size_t> refused) {
        setupBefore_ = machine.Variable<SETUP_DATA>(u"Setup");
        CountedRun run(refuser, refused);
        Outcome outcome;
        machine.PowerOn();
        machine.Press(Key::Delete);
        if (machine.WaitFor("Hardware Monitor", 10s)) {
            machine.Settle();
            ClickIfShown("Tool");
        }
        ClickIfShown("YV Flash 3 Utility");
        outcome.utilityOpened = machine.Shows("Next");
        if (source_ == Variant::kDrive) {
            FlashFromDrive();
        } else {
            FlashFromInternet();
        }
        // The reset follows the flash after five seconds.
        machine.RunFor(6s);
        outcome.attempts = run.End();
        return outcome;
    }

    void ExpectCompleted(const Outcome& outcome) {
        EXPECT_TRUE(outcome.utilityOpened);
        EXPECT_EQ(flashed.size(), 1u) << "the walk without a refusal flashes once";
        EXPECT_EQ(machine.Resets(), 1);
    }

    StoredState State() { return StoredState::Of(machine); }

    void ExpectSound(const Outcome&, const std::string& refused) {
        for (const sim::Bytes& file : flashed) EXPECT_EQ(file, update) << refused << ": flashed another file";
        EXPECT_LE(flashed.size(), 1u) << refused;
        const auto setup = machine.Variable<SETUP_DATA>(u"Setup");
        EXPECT_EQ(std::memcmp(&setupBefore_, &setup, sizeof setup), 0) << refused << ": settings changed";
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
        const sim::Duration limit = machine.Now() + 60s;
        while (!machine.Shows(text) && machine.Now() < limit) machine.RunFor(500ms);
        machine.RunFor(200ms);
        return machine.Shows(text);
    }

    sim::Network network_{machine};
    Variant source_;
    SETUP_DATA setupBefore_{};
};

}  // namespace refusal

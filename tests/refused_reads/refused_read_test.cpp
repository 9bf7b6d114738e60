// Setup as a person uses it on a machine that has started before, while one read fails with a device error, for each
// read in turn: a power-on, Delete, the Boot page and a change there, another driver's form whose change that driver
// applies at once, F10, Ok and the boot after the reset; once more with a compatibility module and two legacy groups. A
// read is one of a variable, of a driver's store through configuration routing, or of a file. Nothing may halt or
// change but what the user edited, and a save or an apply that fails says so.
#include "engine/boot/boot_flow.h"
#include "engine/boot/options/legacy_groups.h"
#include "platform/runtime/load_option.h"
#include "platform/uefi/private/boot_variables.h"
#include "tests/gui/setup/setup_test.h"
#include "tests/out_of_memory/refusal_walk.h"
#include "tests/refused_reads/stored_state.h"
#include "tests/sim/devices/legacy_bios.h"
#include "tests/support/form_driver.h"

namespace {

using namespace ifr;

enum class Variant { kPlain, kLegacy };

// More than either walk has, so that each of its reads is refused once.
constexpr size_t kSamples = 760;

constexpr uint16_t kLegacyDisks = 7, kLegacyOptical = 8;

class RefusedReadTest : public SetupTest, public testing::WithParamInterface<std::tuple<Variant, size_t>> {
protected:
    struct Outcome {
        size_t attempts = 0;
        bool setupOpened = false;
        bool applyAsked = false;
        bool applyFailureShown = false;
        bool summaryListedTheChange = false;
    };

    explicit RefusedReadTest(Variant variant) {
        driver.store = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        driver.onCallback = [this](FormDriver::Call& call) {
            if (call.action != EFI_BROWSER_ACTION_CHANGING) return EFI_SUCCESS;
            call.request = EFI_BROWSER_ACTION_REQUEST_FORM_APPLY;
            applyAsked_ = true;
            return EFI_SUCCESS;
        };
        const Opcodes formSet = driver.FormSet(
            u"Other Driver",
            Form(1, driver.Text(u"Other Form"),
                 CheckBox({.id = 1, .offset = 4, .flags = EFI_IFR_FLAG_CALLBACK, .prompt = driver.Text(u"Applied")})));
        driver.store[4] = 0;
        machine.BeforeBootManager([this, formSet] { driver.Publish(formSet); });
        if (variant == Variant::kLegacy) AddLegacyGroups();
        SettleStore(variant);
    }
    RefusedReadTest() : RefusedReadTest(std::get<Variant>(GetParam())) {}

    // A legacy option for the hard disks, whose group lists the two disks and, disabled, the stick; and one for an
    // optical drive, so that an option that is not read has a group that the other's save must keep.
    void AddLegacyGroups() {
        bios_.emplace(machine);
        bios_->AddDevice(BBS_HARDDISK, "First", &machine.Disk(0));
        bios_->AddDevice(BBS_HARDDISK, "Second", &machine.Disk(1));
        bios_->AddDevice(BBS_HARDDISK, "", &machine.Stick());
        bios_->AddDevice(BBS_CDROM, "Optical");
        const auto addOption = [this](uint16_t number, const char16_t* name, uint16_t type) {
            machine.nvram.Set(BootOptionVariableName(number), EFI_GLOBAL_VARIABLE,
                              SerializeLoadOption({LOAD_OPTION_ACTIVE, name, sim::LegacyBios::OptionPath(type), {}}));
        };
        addOption(kLegacyDisks, u"Hard Drive", BBS_HARDDISK);
        addOption(kLegacyOptical, u"CD/DVD", BBS_CDROM);
        const uint16_t order[] = {kLegacyDisks, kLegacyOptical};
        machine.nvram.Set(u"BootOrder", EFI_GLOBAL_VARIABLE, sim::Bytes(BytesOf(order).begin(), BytesOf(order).end()));
        sim::Bytes groups = sim::LegacyBios::Group(BBS_HARDDISK, {1, 2, LEGACY_DEV_ORDER_GROUP::kDisabled | 3});
        const sim::Bytes optical = sim::LegacyBios::Group(BBS_CDROM, {4});
        groups.insert(groups.end(), optical.begin(), optical.end());
        machine.nvram.Set(u"LegacyDevOrder", LegacyDevOrderGuid, groups);
        machine.nvram.Set(u"DisabledDevs", DisabledDevsGuid, machine.Stick().DevicePath(), kVariableNvBs);
    }

    // A user's machine has started before: the walks begin from the store that a first start leaves. It is made once
    // for each variant; every case then takes it after letting as much time pass, as the clock is in what is logged.
    void SettleStore(Variant variant) {
        struct Settled {
            std::vector<sim::Variable> variables;
            sim::Duration time;
        };
        static std::map<Variant, Settled> settled;
        const sim::Duration start = machine.Now();
        if (const auto found = settled.find(variant); found != settled.end()) {
            machine.RunFor(found->second.time);
            machine.nvram.variables = found->second.variables;
            return;
        }
        machine.PowerOn();
        const bool started = machine.RunUntil(
            [] { return gPostState == POST_STATE_BOOTING || gPostState == POST_STATE_SETUP_RUNNING; }, 30s);
        EXPECT_TRUE(started) << "the first start neither booted nor opened setup: " << machine.ScreenText();
        settled[variant] = {machine.nvram.variables, machine.Now() - start};
    }

    refusal::StoredState State() { return refusal::StoredState::Of(machine, {{"of the other driver", driver.store}}); }

    // Refuses the read that comes `refused` reads after power-on, if any.
    Outcome Walk(std::optional<size_t> refused) {
        refusal::CountedRun run(machine.reads, refused);
        Outcome outcome;
        applyAsked_ = false;
        machine.PowerOn();
        machine.Press(Key::Delete);
        outcome.setupOpened = machine.WaitFor("Hardware Monitor", 10s);
        machine.Settle();
        ClickIfShown("Boot");
        if (ClickIfShown("Fast Boot")) machine.Press(Key::Enter);
        ClickIfShown("Advanced");
        ClickIfShown("Other Driver");
        if (ClickIfShown("Applied")) machine.Press(Key::Enter);
        outcome.applyAsked = applyAsked_;
        outcome.applyFailureShown = machine.Shows("The settings could not be saved.");
        ClickIfShown("Ok");
        machine.Press(Key::F10);
        outcome.summaryListedTheChange = machine.Shows("Fast Boot [Disabled]->[Enabled]");
        ClickIfShown("Ok");
        // A failed save says so and stays; its box is closed, and the walk goes on without saving again.
        ClickIfShown("Ok");
        machine.Settle();
        outcome.attempts = run.End();
        return outcome;
    }

    bool ClickIfShown(std::string_view text) {
        if (!machine.tablet.Read() || !machine.Shows(text)) return false;
        machine.Click(text);
        return true;
    }

    // The reads of each walk in which none is refused, and what it leaves stored, once for the process.
    static void SetUpTestSuite() {
        for (const Variant variant : {Variant::kPlain, Variant::kLegacy}) {
            struct Baseline : RefusedReadTest {
                explicit Baseline(Variant variant) : RefusedReadTest(variant) {}
                void TestBody() override {}
            } baseline(variant);
            const Outcome outcome = baseline.Walk(std::nullopt);
            EXPECT_TRUE(outcome.setupOpened && outcome.applyAsked && outcome.summaryListedTheChange);
            EXPECT_FALSE(outcome.applyFailureShown);
            EXPECT_EQ(baseline.StoredSetup().fastBoot, 1);
            EXPECT_EQ(baseline.driver.store[4], 1) << "the other driver's change is applied";
            refusal::PrintWalkLength(variant == Variant::kPlain ? "The walk" : "The walk with legacy groups",
                                     outcome.attempts, "reads");
            walks_[variant] = {outcome.attempts, baseline.State()};
        }
    }

    struct WalkRecord {
        size_t length = 0;
        refusal::StoredState edited;
    };
    static inline std::map<Variant, WalkRecord> walks_;

    FormDriver driver;

private:
    bool applyAsked_ = false;
    std::optional<sim::LegacyBios> bios_;
};

TEST_P(RefusedReadTest, NothingChangesButTheEditAndNoFailurePassesForSuccess) {
    const auto [variant, sample] = GetParam();
    const WalkRecord& baseline = walks_[variant];
    ASSERT_GT(baseline.length, 0u);
    const std::optional<size_t> refused = refusal::SampledAllocation(sample, kSamples, baseline.length);
    if (!refused) GTEST_SKIP() << "the walk has only " << baseline.length << " reads";
    const SETUP_DATA setupBefore = StoredSetup();
    const refusal::StoredState before = State();
    const sim::Bytes storeBefore = driver.store;

    const Outcome outcome = Walk(refused);
    const std::string read = std::to_string(*refused) + " (" + machine.reads.refused + ")";
    EXPECT_FALSE(machine.IsHalted()) << "read " << read;
    refusal::ExpectUnchangedOrAsEdited(before, baseline.edited, State(), read);
    const SETUP_DATA stored = StoredSetup();
    refusal::ExpectOnlyFastBootTurnedOn(setupBefore, stored, *refused, "read");
    // Ok on a summary that lists the change may reset only once the change is stored.
    if (outcome.summaryListedTheChange && machine.Resets() > 0) {
        EXPECT_EQ(stored.fastBoot, 1) << "read " << read << ": reset without saving";
    }
    if (outcome.applyAsked && driver.store == storeBefore) {
        EXPECT_TRUE(outcome.applyFailureShown) << "read " << read << ": the apply failed without a word";
    }
}

INSTANTIATE_TEST_SUITE_P(Walk, RefusedReadTest,
                         testing::Combine(testing::Values(Variant::kPlain, Variant::kLegacy),
                                          testing::Range<size_t>(0, kSamples)),
                         [](const auto& info) {
                             return (std::get<Variant>(info.param) == Variant::kPlain ? "Plain" : "Legacy") +
                                    std::to_string(std::get<size_t>(info.param));
                         });

}  // namespace

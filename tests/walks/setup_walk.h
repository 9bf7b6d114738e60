// Setup as the walks over refused allocations and refused reads take it: a power-on, Delete, the Boot page and a change
// there, another driver's form whose change that driver applies at once, a third driver's forms arriving while setup
// runs, F10, Ok and the boot after the reset. A setting is either saved or reported as not saved, and so is an apply.
#pragma once

#include <map>

#include "engine/boot/boot_flow.h"
#include "engine/boot/options/legacy_groups.h"
#include "platform/runtime/load_option.h"
#include "platform/uefi/private/boot_variables.h"
#include "tests/gui/setup/setup_test.h"
#include "tests/sim/devices/legacy_bios.h"
#include "tests/support/form_driver.h"
#include "tests/walks/refusal_walk.h"

namespace refusal {

class SetupWalk : public SetupTest {
public:
    enum class Variant {
        kFirstStart,  // From the store that the machine was made with.
        kSettled,     // On a machine that has started before.
        kLegacy,      // The same, with a compatibility module and two legacy groups.
    };
    static std::string VariantName(Variant variant) {
        constexpr const char* kNames[] = {"FirstStart", "Plain", "Legacy"};
        return kNames[static_cast<int>(variant)];
    }
    static const char* WalkName(Variant variant) {
        constexpr const char* kNames[] = {"The walk from the first start", "The walk", "The walk with legacy groups"};
        return kNames[static_cast<int>(variant)];
    }

protected:
    struct Outcome {
        size_t attempts = 0;
        bool setupOpened = false;
        bool applyAsked = false;
        bool applyFailureShown = false;
        bool summaryListedTheChange = false;
        bool saveFailureShown = false;
    };

    explicit SetupWalk(Variant variant) {
        driver.store = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        driver.onCallback = [this](FormDriver::Call& call) {
            if (call.action != EFI_BROWSER_ACTION_CHANGING) return EFI_SUCCESS;
            call.request = EFI_BROWSER_ACTION_REQUEST_FORM_APPLY;
            applyAsked_ = true;
            return EFI_SUCCESS;
        };
        const ifr::Opcodes formSet = driver.FormSet(
            u"Other Driver",
            ifr::Form(1, driver.Text(u"Other Form"),
                      ifr::CheckBox(
                          {.id = 1, .offset = 4, .flags = EFI_IFR_FLAG_CALLBACK, .prompt = driver.Text(u"Applied")})));
        driver.store[4] = 0;
        machine.BeforeBootManager([this, formSet] { driver.Publish(formSet); });
        if (variant == Variant::kLegacy) AddLegacyGroups();
        if (variant != Variant::kFirstStart) SettleStore(variant);
    }

    // Refuses the allocation or the read that comes `refused` later than power-on, if any.
    template <typename Refuser>
    Outcome Walk(Refuser& refuser, std::optional<size_t> refused) {
        setupBefore_ = StoredSetup();
        storeBefore_ = driver.store;
        CountedRun run(refuser, refused);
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
        machine.Call([&] {
            lateDriver.Publish(lateDriver.FormSet(u"Late Driver", ifr::Form(1, lateDriver.Text(u"Late Form"), {})));
        });
        machine.Settle();
        machine.Press(Key::F10);
        outcome.summaryListedTheChange = machine.Shows("Fast Boot [Disabled]->[Enabled]");
        ClickIfShown("Ok");
        // A failed save says so and stays; its box is closed, and the walk goes on without saving again.
        outcome.saveFailureShown = machine.Shows("The settings could not be saved.");
        ClickIfShown("Ok");
        machine.Settle();
        outcome.attempts = run.End();
        return outcome;
    }

    void ExpectCompleted(const Outcome& outcome) {
        EXPECT_TRUE(outcome.setupOpened && outcome.applyAsked && outcome.summaryListedTheChange);
        EXPECT_FALSE(outcome.applyFailureShown || outcome.saveFailureShown);
        EXPECT_EQ(StoredSetup().fastBoot, 1);
        EXPECT_EQ(driver.store[4], 1) << "the other driver's change is applied";
    }

    StoredState State() { return StoredState::Of(machine, {{"of the other driver", driver.store}}); }

    void ExpectSound(const Outcome& outcome, const std::string& refused) {
        const SETUP_DATA stored = StoredSetup();
        ExpectOnlyFastBootTurnedOn(setupBefore_, stored, refused);
        // Ok on a summary that lists the change may reset only once the change is stored.
        if (outcome.summaryListedTheChange && machine.Resets() > 0) {
            EXPECT_EQ(stored.fastBoot, 1) << refused << ": reset without saving";
        }
        // The driver's store takes the applied change by the time the walk has saved: either the apply or the save
        // that follows must say that it failed.
        if (outcome.applyAsked && driver.store == storeBefore_) {
            EXPECT_TRUE(outcome.applyFailureShown || outcome.saveFailureShown)
                << refused << ": the apply failed without a word";
        }
    }

    FormDriver driver;
    FormDriver lateDriver{2};

private:
    static constexpr uint16_t kLegacyDisks = 7, kLegacyOptical = 8;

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

    // A user's machine has started before: the walk begins from the store that a first start leaves. It is made once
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

    bool ClickIfShown(std::string_view text) {
        if (!machine.tablet.Read() || !machine.Shows(text)) return false;
        machine.Click(text);
        return true;
    }

    bool applyAsked_ = false;
    std::optional<sim::LegacyBios> bios_;
    SETUP_DATA setupBefore_{};
    sim::Bytes storeBefore_;
};

}  // namespace refusal

// The text-mode setup as the walks over refused allocations and refused reads take it: the board's forms are read, a
// setting is changed on its page, another page is opened and left, and F10 saves. A setting is either saved or
// reported as not saved.
#pragma once

#include "tests/engine/textui/browser_fixture.h"
#include "tests/walks/refusal_walk.h"

namespace refusal {

class TextWalk : public BrowserTest {
public:
    enum class Variant { kText };
    static std::string VariantName(Variant) { return ""; }
    static const char* WalkName(Variant) { return "The walk through the text-mode setup"; }

protected:
    struct Outcome {
        size_t attempts = 0;
        bool changeShown = false;
        bool leftAfterSaving = false;
    };

    explicit TextWalk(Variant) {}

    // Refuses the allocation or the read that comes `refused` later than the browser is asked for, if any.
    template <typename Refuser>
    Outcome Walk(Refuser& refuser, std::optional<size_t> refused) {
        setupBefore_ = StoredSetup();
        CountedRun run(refuser, refused);
        Outcome outcome;
        mayRunShort = true;
        Open("Boot");
        machine.Press(u'+');
        // Fast Boot shows its devices once it is on.
        outcome.changeShown = machine.Shows("Devices at Fast Boot");
        machine.Press({Key::Down, Key::Enter, Key::Escape});
        machine.Press({Key::F10, Key::Enter});
        outcome.leftAfterSaving = machine.Finished() && !machine.Shows("could not be saved");
        // A box that says the save failed is closed, and the browser left without saving.
        machine.Press({Key::Enter, Key::Escape, Key::Enter});
        outcome.attempts = run.End();
        return outcome;
    }

    void ExpectCompleted(const Outcome& outcome) {
        EXPECT_TRUE(outcome.changeShown && outcome.leftAfterSaving);
        EXPECT_EQ(StoredSetup().fastBoot, 1);
    }

    StoredState State() { return StoredState::Of(machine); }

    void ExpectSound(const Outcome& outcome, const std::string& refused) {
        const SETUP_DATA stored = StoredSetup();
        ExpectOnlyFastBootTurnedOn(setupBefore_, stored, refused);
        if (outcome.changeShown && outcome.leftAfterSaving) {
            EXPECT_EQ(stored.fastBoot, 1) << refused << ": left as saved without saving";
        }
    }

    SETUP_DATA StoredSetup() { return machine.Variable<SETUP_DATA>(u"Setup"); }

private:
    SETUP_DATA setupBefore_{};
};

}  // namespace refusal

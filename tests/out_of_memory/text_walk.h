// The text-mode setup as the walks over refused allocations and refused reads use it: the board's forms are read, a
// setting is changed on its page, another page is opened and left, and F10 saves.
#pragma once

#include "tests/engine/textui/browser_fixture.h"
#include "tests/out_of_memory/refusal_walk.h"

namespace refusal {

class TextWalk : public BrowserTest {
protected:
    struct Outcome {
        size_t attempts = 0;
        bool changeShown = false;
        bool leftAfterSaving = false;
    };

    // Refuses the allocation or the read that comes `refused` later than the browser is asked for, if any.
    template <typename Refuser>
    Outcome Walk(Refuser& refuser, std::optional<size_t> refused) {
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

    SETUP_DATA StoredSetup() { return machine.Variable<SETUP_DATA>(u"Setup"); }
};

}  // namespace refusal

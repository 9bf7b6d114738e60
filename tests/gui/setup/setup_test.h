// The fixture of the tests that use the graphical setup as a person would.
#pragma once

#include "platform/uefi/private/setup_variable.h"
#include "tests/sim/machine.h"
#include "tests/sim/screen_text.h"

class SetupTest : public MachineTest {
protected:
    // The board's variables exist from here on, and setup opens in the advanced mode.
    SetupTest();

    // Switches the machine on, or off and on again, and presses Delete.
    void EnterSetup();
    // Clicks a tab and then links, one after another.
    void Open(std::initializer_list<std::string_view> path);

    // These act on the row of the open form that has the prompt.
    void Toggle(std::string_view prompt);
    void Choose(std::string_view prompt, std::string_view option);
    void Enter(std::string_view prompt, std::string_view text);
    // The first text in the value column of that row.
    std::string ValueOf(std::string_view prompt);

    // F10 and Ok.
    void SaveAndReset();

    SETUP_DATA StoredSetup() { return machine.Variable<SETUP_DATA>(u"Setup"); }
};

/*
 * Drives the simulated machine with clicks, keys and typed text, and finds each row by the prompt
 * on the screen. The constructor powers the board only, so EnterSetup has to run before the
 * methods that act on a form. Changes last only once SaveAndReset has confirmed them.
 */
#include "tests/gui/setup/setup_test.h"

SetupTest::SetupTest() {
    machine.PowerOn(Boot::BoardOnly);
    machine.EditVariable<SETUP_DATA>(u"Setup", [](auto& setup) { setup.startInEasyMode = 0; });
}

void SetupTest::EnterSetup() {
    machine.PowerOn();
    machine.Press(Key::Delete);
    ASSERT_TRUE(machine.WaitFor("Hardware Monitor", 10s)) << machine.ScreenText();
    machine.Settle();
}

void SetupTest::Open(std::initializer_list<std::string_view> path) {
    for (const std::string_view step : path) machine.Click(step);
}

void SetupTest::Toggle(std::string_view prompt) {
    machine.Click(prompt);
    machine.Press(Key::Enter);
}

void SetupTest::Choose(std::string_view prompt, std::string_view option) {
    Toggle(prompt);
    machine.Click(option);
}

void SetupTest::Enter(std::string_view prompt, std::string_view text) {
    machine.Click(prompt);
    machine.Type(text);
    machine.Press(Key::Enter);
}

std::string SetupTest::ValueOf(std::string_view prompt) {
    // A row's value starts right of the middle of the display and spans the prompt's y. With no
    // such text the result is empty.
    const int valueColumn = machine.display.Width() / 2;
    const int y = machine.Locate(prompt).y;
    for (const sim::ShownText& shown : sim::GraphicalTexts()) {
        if (shown.left > valueColumn && shown.top <= y && y < shown.bottom) return shown.text;
    }
    return {};
}

void SetupTest::SaveAndReset() {
    machine.Press(Key::F10);
    machine.Click("Ok");
}

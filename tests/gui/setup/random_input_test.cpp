// Random keys, clicks, drags and turns of the wheel through the whole setup, from a fixed seed. Setup must take all
// of them without a crash, a hang or a sanitizer's report. RANDOM_INPUT_EVENTS sets their number.
#include <cstdlib>
#include <random>

#include "tests/gui/setup/setup_test.h"

namespace {

constexpr uint32_t kSeed = 20251229;
constexpr int kDefaultEvents = 1500;

const Key kKeys[] = {Key::Up,       Key::Down,   Key::Left,      Key::Right, Key::Home,  Key::End,   Key::PageUp,
                     Key::PageDown, Key::Insert, Key::Delete,    Key::F1,    Key::F2,    Key::F3,    Key::F4,
                     Key::F5,       Key::F6,     Key::F7,        Key::F8,    Key::F9,    Key::F10,   Key::F11,
                     Key::F12,      Key::Escape, Key::Backspace, Key::Tab,   Key::Enter, Key::Space, Key(u'y'),
                     Key(u'n'),     Key(u'+'),   Key(u'-'),      Key(u'0'),  Key(u'7'),  Key(u'a'),  Key(u'Z')};

int EventCount() {
    const char* setting = std::getenv("RANDOM_INPUT_EVENTS");
    return setting ? std::atoi(setting) : kDefaultEvents;
}

class RandomInputTest : public SetupTest {
protected:
    // After a reset, a halt or a boot, the next power-on goes back into setup.
    void ComeBackToSetup() {
        machine.PowerOn();
        // The test holds nothing of the earlier boots, and thousands of them would otherwise fill the host.
        sim::Pool::ReleaseAbandonedBlocks();
        machine.log.text.clear();
        machine.nvram.writes.clear();
        machine.Press(Key::Delete);
        machine.Settle();
        resets_ = machine.Resets();
        ++returns_;
    }
    bool LeftSetup() const {
        return machine.IsHalted() || !machine.IsOn() || machine.Resets() != resets_ || !machine.Booted().empty();
    }

    sim::Point RandomPoint() {
        return {static_cast<int>(random_() % machine.display.Width()),
                static_cast<int>(random_() % machine.display.Height())};
    }
    Key RandomKey() {
        Key key = kKeys[random_() % std::size(kKeys)];
        if (random_() % 8 == 0) key = key.WithShift();
        if (random_() % 16 == 0) key = key.WithControl();
        if (random_() % 16 == 0) key = key.WithAlt();
        return key;
    }
    void SendRandomEvent() {
        const uint32_t kind = random_() % 20;
        if (kind < 12) {
            machine.Press(RandomKey());
        } else if (kind < 16) {
            machine.Click(RandomPoint(), random_() % 5 == 0 ? Button::Right : Button::Left);
        } else if (kind < 18) {
            machine.Drag(RandomPoint(), RandomPoint(), 1 + random_() % 6);
        } else {
            machine.Wheel(static_cast<int>(random_() % 7) - 3);
        }
    }

    std::mt19937 random_{kSeed};
    int resets_ = 0;
    int returns_ = 0;
};

TEST_F(RandomInputTest, SetupTakesAnyInput) {
    EnterSetup();
    resets_ = machine.Resets();
    const int events = EventCount();
    for (int event = 0; event < events; ++event) {
        SendRandomEvent();
        if (LeftSetup()) ComeBackToSetup();
    }
    ComeBackToSetup();
    EXPECT_TRUE(machine.IsOn());
    RecordProperty("ReturnsToSetup", returns_);
}

}  // namespace

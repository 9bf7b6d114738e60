// The fixture of the tests of the easy mode, the front page and the information behind them.
#pragma once

#include "platform/uefi/private/board_readings.h"
#include "tests/gui/setup/setup_test.h"
#include "tests/sim/devices/chipset.h"

class EasyTest : public SetupTest {
protected:
    // The sensors read what the test puts into `readings`.
    EasyTest();

    // Switches the machine on, or off and on again, and presses Delete.
    void EnterEasyMode();

    // In place of the drives: options named "Option A" for number 0, "Option B" for number 1 and so on.
    void SetBootOptions(const std::vector<uint16_t>& order, const std::vector<uint16_t>& hidden = {});
    std::vector<uint16_t> StoredArray(std::u16string_view name);
    // The shown texts that begin so, from the top down.
    std::vector<std::string> Column(std::string_view beginning);
    // Takes a row or panel by one text and lets it go a little beyond the other.
    void DragPast(std::string_view taken, std::string_view passed);

    static inline std::map<Sensor, int32_t> readings;
    sim::Chipset chipset{machine};
};

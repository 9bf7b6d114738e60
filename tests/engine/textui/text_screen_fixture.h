// A machine with the board and the driver started, and an empty text screen of 100 x 31.
#pragma once

#include "engine/core/hii_strings.h"
#include "engine/textui/screen_buffer.h"
#include "engine/textui/text_layout.h"
#include "tests/sim/machine.h"

class TextScreenTest : public MachineTest {
protected:
    using Position = sim::Console::Position;

    void SetUp() override {
        machine.PowerOn(Boot::BoardAndDriver);
        ASSERT_EQ(SetTextLayout(), EFI_SUCCESS);
        ClearTextScreen();
    }

    static void Flush() {
        AddAllRowsDirty();
        FlushScreen();
    }

    static EFI_STRING_ID NewString(std::u16string_view text) {
        return SetHiiString(gSetupHiiHandle, 0, u"en-US", text);
    }

    uint8_t AttributeOf(std::string_view text) const {
        const std::optional<Position> place = console.Find(text);
        return place ? console.At(place->column, place->row).attribute : 0;
    }

    sim::Console& console = machine.console;
};

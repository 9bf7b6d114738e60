/*
 * Brings the simulated machine into a known state for the tests of the easy mode and reads back
 * what they changed. Sensors answer from the shared map `readings`, and boot options are written
 * straight into NVRAM. Both have to be in place before EnterEasyMode starts the machine. Column
 * and DragPast work on the screen as it is at the moment of the call.
 */
#include "tests/gui/setup/easy_test.h"

#include <algorithm>

#include "platform/runtime/load_option.h"

EasyTest::EasyTest() {
    // The map is static and outlives a test, so the values of the one before must go.
    readings.clear();
    machine.BeforeDriver([this] {
        // Captures nothing, as `readings` is static. A sensor without an entry reads 0.
        const auto read = [](Sensor sensor) { return readings[sensor]; };
        if (auto* sensors = machine.handles.Find<SensorReadingProtocol>()) *sensors = {read, read, read};
    });
}

void EasyTest::EnterEasyMode() {
    machine.EditVariable<SETUP_DATA>(u"Setup", [](auto& setup) { setup.startInEasyMode = 1; });
    machine.PowerOn();
    machine.Press(Key::Delete);
    // A failed assertion leaves only this function, and the calling test goes on.
    ASSERT_TRUE(machine.WaitFor("Boot Priority", 10s)) << machine.ScreenText();
}

void EasyTest::SetBootOptions(const std::vector<uint16_t>& order, const std::vector<uint16_t>& hidden) {
    machine.PowerOff();
    machine.drives.clear();
    for (const uint16_t number : order) {
        // Number 3 becomes "Option D", so numbers up to 25 give letters.
        const std::u16string name = u"Option " + std::u16string(1, u'A' + number);
        const sim::Bytes path = sim::Path({sim::PciRootNode(), sim::PciNode(number, 7)});
        const uint32_t attributes = LOAD_OPTION_ACTIVE | (std::ranges::count(hidden, number) ? LOAD_OPTION_HIDDEN : 0);
        machine.nvram.Set(BootOptionVariableName(number), EFI_GLOBAL_VARIABLE,
                          SerializeLoadOption({attributes, name, path, {}}));
    }
    const auto bytes = BytesOfRange(order);
    machine.nvram.Set(u"BootOrder", EFI_GLOBAL_VARIABLE, {bytes.begin(), bytes.end()});
}

std::vector<uint16_t> EasyTest::StoredArray(std::u16string_view name) {
    const sim::Bytes bytes = machine.VariableBytes(name);
    // Two bytes a number: six bytes give three, and an odd last byte is dropped.
    std::vector<uint16_t> numbers(bytes.size() / sizeof(uint16_t));
    ByteReader reader(bytes);
    for (uint16_t& number : numbers) number = reader.U16();
    return numbers;
}

std::vector<std::string> EasyTest::Column(std::string_view beginning) {
    std::vector<sim::ShownText> shown = sim::GraphicalTexts();
    // Texts at the same height keep their order.
    std::ranges::stable_sort(shown, {}, &sim::ShownText::top);
    std::vector<std::string> texts;
    for (const sim::ShownText& each : shown) {
        if (each.text.starts_with(beginning)) texts.push_back(each.text);
    }
    return texts;
}

void EasyTest::DragPast(std::string_view taken, std::string_view passed) {
    const sim::Point from = machine.Locate(taken);
    const sim::Point to = machine.Locate(passed);
    // Goes four pixels past the target in the direction of the drag: 100 to 150 ends at 154, 150
    // to 100 at 96. An axis without movement stays.
    const auto beyond = [](int start, int end) { return end + 4 * ((end > start) - (end < start)); };
    machine.Drag(from, {beyond(from.x, to.x), beyond(from.y, to.y)});
}

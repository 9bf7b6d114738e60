// The simulated machine as a test drives it. Each action returns when the firmware has settled: it has dealt with the
// input and waits for more. A reset starts the next boot at once, from fresh images, with NVRAM and drives kept.
#pragma once

#include <gtest/gtest.h>

#include "platform/runtime/services.h"
#include "tests/sim/devices/console.h"
#include "tests/sim/devices/display.h"
#include "tests/sim/devices/drive.h"
#include "tests/sim/devices/hardware.h"
#include "tests/sim/devices/keyboard.h"
#include "tests/sim/devices/tablet.h"
#include "tests/sim/firmware/device_paths.h"
#include "tests/sim/firmware/events.h"
#include "tests/sim/firmware/handles.h"
#include "tests/sim/firmware/hii_database.h"
#include "tests/sim/firmware/hii_font.h"
#include "tests/sim/firmware/hii_routing.h"
#include "tests/sim/firmware/images.h"
#include "tests/sim/firmware/nvram.h"
#include "tests/sim/firmware/pool.h"
#include "tests/sim/firmware/read_refusals.h"
#include "tests/sim/firmware/rtc.h"
#include "tests/sim/firmware/status_log.h"
#include "tests/sim/firmware/tables.h"
#include "tests/sim/firmware/volumes.h"
#include "tests/sim/host/folders.h"
#include "tests/sim/processor.h"
#include "tests/sim/screen_text.h"

namespace sim {

// What a boot starts. In every case gST, gBS, gRT and gImageHandle are set for the test and for the driver's code.
enum class Boot {
    FirmwareOnly,
    BoardOnly,       // The board's devices and forms; the driver's entry is not called.
    DriverOnly,      // The driver's entry, without a board.
    BoardAndDriver,  // Both entries, without the boot manager.
    Everything,
};

class Machine : public Component<Machine> {
public:
    // Two SATA disks that boot "Disk 1" and "Disk 2", an empty USB stick, a keyboard and a tablet.
    Machine();
    ~Machine();

    Processor processor;
    Pool pool;
    ReadRefusals reads;
    Events events;
    Handles handles;
    Images images;
    Nvram nvram;
    Rtc rtc;
    Tables tables;
    StatusLog log;
    HiiDatabase hii;
    HiiFont font;
    HiiRouting routing;
    Hardware hardware;
    Console console;
    Display display;
    Keyboard keyboard;
    Tablet tablet;
    std::list<Drive> drives;
    std::list<Volume> volumes;

    // The volume that the build made, which holds the driver's file.
    Volume& Flash() { return volumes.front(); }
    Drive& Disk(size_t index = 0) { return Nth(Drive::Bus::Sata, index); }
    Drive& Stick(size_t index = 0) { return Nth(Drive::Bus::Usb, index); }
    Drive& AddDisk(const std::string& model, std::optional<uint8_t> port = {});
    Drive& AddStick(const std::string& model = "Simulated Stick");

    // Code for every boot: before any image, between the board and the driver, and before the boot manager.
    void BeforeImages(std::function<void()> hook) { beforeImages_.push_back(std::move(hook)); }
    void BeforeDriver(std::function<void()> hook) { beforeDriver_.push_back(std::move(hook)); }
    void BeforeBootManager(std::function<void()> hook) { beforeBootManager_.push_back(std::move(hook)); }

    // Power. PowerOn on a running machine is a power cycle.
    void PowerOn(Boot boot = Boot::Everything);
    void PowerOff();
    bool IsOn() const { return state_ == State::Running; }
    bool IsHalted() const { return halted_; }
    int Resets() const { return static_cast<int>(resetTypes.size()); }
    std::vector<EFI_RESET_TYPE> resetTypes;
    // Stop at a reset, with the screen and the driver's data as they were, until the next PowerOn.
    bool stopAtReset = false;
    // What the driver's entry returned in this boot. An error fails a boot of everything.
    EFI_STATUS DriverStatus() const { return driverStatus_; }
    const std::string& Booted() const { return images.Booted(); }

    // Time.
    Duration Now() const { return processor.Now(); }
    void Settle();
    void RunFor(Duration duration);
    // False if the limit passes first. The condition is asked wherever the firmware waits.
    [[nodiscard]] bool RunUntil(std::function<bool()> condition, Duration limit = 2min);
    [[nodiscard]] bool WaitFor(std::string_view text, Duration limit = 2min);

    // Test code inside the firmware, called where that next waits for input. Start returns once the machine has
    // settled, so the code may sit in a modal loop; Call runs it to its end (or to a reset) and gives its result.
    void Start(std::function<void()> code);
    bool Finished() const { return unfinished_ == 0; }
    template <typename Function>
    auto Call(Function code);

    // The keyboard.
    void Press(Key key, int times = 1);
    void Press(std::initializer_list<Key> keys);
    void Type(std::string_view text);

    // The pointer, in screen pixels or on a text of the graphical screen; a text that is not there fails the test.
    Point Locate(std::string_view text);
    void MoveTo(Point point);
    void MoveTo(std::string_view text) { MoveTo(Locate(text)); }
    void ButtonDown(Button button = Button::Left);
    void ButtonUp(Button button = Button::Left);
    void Click(Point point, Button button = Button::Left);
    void Click(std::string_view text, Button button = Button::Left);
    void Drag(Point from, Point to, int steps = 4);
    void Wheel(int notches);  // Up is positive.

    // The screen, text and graphical. A failed Shows says what the screen shows instead.
    testing::AssertionResult Shows(std::string_view text);
    std::string ScreenText();
    void Screenshot(const std::string& path) const { display.SavePng(path); }

    // Variables as records. One that is missing or has another size fails the test.
    template <typename T>
    T Variable(std::u16string_view name, const std::optional<EFI_GUID>& guid = {});
    // Empty if it is missing.
    Bytes VariableBytes(std::u16string_view name, const std::optional<EFI_GUID>& guid = {});
    bool HasVariable(std::u16string_view name, const std::optional<EFI_GUID>& guid = {}) {
        return nvram.Find(name, guid);
    }
    template <typename T>
    void SetVariable(std::u16string_view name, const EFI_GUID& guid, const T& value,
                     uint32_t attributes = kVariableNvBsRt) {
        nvram.Set(name, guid, Bytes(BytesOf(value).begin(), BytesOf(value).end()), attributes);
    }
    // Changes a variable that exists: EditVariable<SETUP_DATA>(u"Setup", [](auto& setup) { setup.fastBoot = 1; }).
    template <typename T, typename Function>
    void EditVariable(std::u16string_view name, Function edit);

    // For the rest of the simulation.
    [[noreturn]] void ResetFromInside(EFI_RESET_TYPE type);
    [[noreturn]] void HaltFromInside();

private:
    enum class State { Off, Running, Resetting, Stopped };

    Drive& Nth(Drive::Bus bus, size_t index);
    uint8_t FreePort(Drive::Bus bus, uint8_t first) const;
    void BeginBoot();
    void EndBoot();
    void InstallServices();
    void InstallDevices();
    void StartImages();
    void Run(const Processor::Goal& goal);
    void CallInside(std::function<void()> code);

    EFI_SYSTEM_TABLE system_{};
    EFI_BOOT_SERVICES bootServices_{};
    EFI_RUNTIME_SERVICES runtimeServices_{};
    std::vector<std::function<void()>> beforeImages_, beforeDriver_, beforeBootManager_;
    Boot boot_ = Boot::Everything;
    State state_ = State::Off;
    bool halted_ = false;
    EFI_STATUS driverStatus_ = EFI_NOT_STARTED;
    int unfinished_ = 0;
};

template <typename Function>
auto Machine::Call(Function code) {
    using Result = decltype(code());
    if constexpr (std::is_void_v<Result>) {
        CallInside(code);
    } else {
        Result result{};
        CallInside([&] { result = code(); });
        return result;
    }
}

template <typename T>
T Machine::Variable(std::u16string_view name, const std::optional<EFI_GUID>& guid) {
    const Bytes bytes = VariableBytes(name, guid);
    EXPECT_EQ(bytes.size(), sizeof(T)) << "The size of the variable " << ToUtf8(name);
    return ByteReader(bytes).Read<T>();
}

template <typename T, typename Function>
void Machine::EditVariable(std::u16string_view name, Function edit) {
    T value = Variable<T>(name);
    edit(value);
    if (sim::Variable* variable = nvram.Find(name)) variable->data.assign(BytesOf(value).begin(), BytesOf(value).end());
}

// The base of most fixtures.
class MachineTest : public testing::Test {
protected:
    Machine machine;
};

}  // namespace sim

using namespace std::chrono_literals;
using sim::Boot;
using sim::Button;
using sim::Key;
using sim::Machine;
using sim::MachineTest;

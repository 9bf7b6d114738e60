/*
 * Runs a whole simulated computer for a test: it boots the firmware, feeds it input and reads its
 * screen. BeginBoot hands the processor a closure that installs services and devices and then
 * starts the images; Run lets that code go on until a goal is met, and boots again after a reset.
 * The input methods change a device and then run the firmware, mostly through Settle. Both sides
 * share the state: code inside sets it on a reset or halt, and Run acts on it. The machine has to
 * be on before anything is run.
 */
#include "tests/sim/machine.h"

#include <algorithm>
#include <stdexcept>

#include "board/boot_manager/boot_manager_protocol.h"
#include "board/volume_files.h"
#include "tests/sim/firmware/checksums.h"
#include "tests/sim/firmware/collation.h"
#include "tests/sim/host/image_data.h"

namespace sim {
namespace {

// Firmware that stalls this long without looking for input is left to it.
constexpr Duration kLongestSettling = 30s;
constexpr Duration kLongestCall = 10min;
// Run follows eight resets with a new boot each and throws at the ninth.
constexpr int kMostResetsInOneRun = 8;
// The major version is in the upper half and the minor one, times ten, in the lower, so this is
// UEFI 2.7.
constexpr uint32_t kUefiRevision = 2 << 16 | 70;
constexpr uint8_t kFirstStickPort = 1;

const Bytes& DriverStrings() {
    static const Bytes packageList = ReadHostFile(BuildPath("generated/resources/strings.bin"));
    return packageList;
}

// Parsed once per process; each machine copies the list, so a test's changes stay in its own
// volume.
const std::vector<Volume::File>& BuiltFiles() {
    static const std::vector<Volume::File> files = Volume::Parse(ReadHostFile(BuildPath("images/firmware.fv")));
    return files;
}

void RunAll(const std::vector<std::function<void()>>& hooks) {
    for (const auto& hook : hooks) hook();
}

}  // namespace

Machine::Machine() {
    volumes.emplace_back().files = BuiltFiles();
    for (const std::string name : {"Disk 1", "Disk 2"}) {
        AddDisk(name).files.Write(EFI_REMOVABLE_MEDIA_FILE_NAME, images.OperatingSystem(name));
    }
    AddStick();
}

Machine::~Machine() { EndBoot(); }

Drive& Machine::Nth(Drive::Bus bus, size_t index) {
    for (Drive& drive : drives) {
        // The index counts only drives on this bus, as the decrement is skipped for others. With
        // two disks before two sticks, index 1 on USB passes over the first stick and returns the
        // second.
        if (drive.bus == bus && index-- == 0) return drive;
    }
    throw std::out_of_range("The machine has no such drive");
}

uint8_t Machine::FreePort(Drive::Bus bus, uint8_t port) const {
    // Each step looks through all drives again, so their order does not matter: with ports 0 and 1
    // taken, a search from 0 gives 2.
    while (std::ranges::any_of(drives, [&](const Drive& drive) { return drive.bus == bus && drive.port == port; }))
        ++port;
    return port;
}

Drive& Machine::AddDisk(const std::string& model, std::optional<uint8_t> port) {
    // A port that the caller names is used as it is, even if another drive has it.
    Drive& drive = drives.emplace_back(Drive::Bus::Sata, port.value_or(FreePort(Drive::Bus::Sata, 0)), model);
    // A drive added to a running machine is plugged in at once; otherwise InstallDevices brings it
    // up with the next boot.
    if (IsOn()) drive.PowerOn();
    return drive;
}

Drive& Machine::AddStick(const std::string& model) {
    Drive& drive = drives.emplace_back(Drive::Bus::Usb, FreePort(Drive::Bus::Usb, kFirstStickPort), model);
    if (IsOn()) drive.PowerOn();
    return drive;
}

void Machine::PowerOn(Boot boot) {
    // Kept for later, because a reset within Run starts the same kind of boot again.
    boot_ = boot;
    BeginBoot();
    Settle();
}

void Machine::PowerOff() {
    EndBoot();
    keyboard.Clear();
}

void Machine::BeginBoot() {
    EndBoot();
    // Has to happen after the old boot has ended and before any image code of the new one runs.
    RestoreImageData();
    state_ = State::Running;
    halted_ = false;
    // Stays so until the driver's entry has returned, and for good in a boot that leaves the
    // driver out.
    driverStatus_ = EFI_NOT_STARTED;
    processor.PowerOn([this] {
        InstallServices();
        InstallDevices();
        StartImages();
    });
}

void Machine::EndBoot() {
    // Makes a second call harmless: PowerOff, BeginBoot and the destructor all end the boot
    // without asking whether there is one.
    if (state_ == State::Off) return;
    state_ = State::Off;
    // Code given to Start is dropped with the boot and never reaches its own decrement.
    unfinished_ = 0;
    // The processor goes first, so that no firmware code is left running when its memory is
    // released.
    processor.PowerOff();
    pool.PowerOff();
    nvram.DropVolatile();
    for (Drive& drive : drives) drive.PowerOff();
}

void Machine::InstallServices() {
    // Both tables are cleared, so no service pointer survives from the boot before.
    system_ = {.Hdr = {.Revision = kUefiRevision, .HeaderSize = sizeof system_},
               .FirmwareVendor = u"Simulated",
               .RuntimeServices = &(runtimeServices_ = {}),
               .BootServices = &(bootServices_ = {})};
    // With a size of zero the pointers may be null, which memmove and memset do not allow.
    bootServices_.CopyMem = [](void* to, const void* from, size_t size) { size ? std::memmove(to, from, size) : to; };
    bootServices_.SetMem = [](void* to, size_t size, uint8_t value) { size ? std::memset(to, value, size) : to; };
    bootServices_.CalculateCrc32 = [](const void* data, size_t size, uint32_t* crc) {
        if (!data || !size || !crc) return EFI_INVALID_PARAMETER;
        *crc = Crc32({static_cast<const uint8_t*>(data), size});
        return EFI_SUCCESS;
    };
    bootServices_.GetNextMonotonicCount = [](uint64_t* count) {
        *count = reinterpret_cast<uintptr_t>(NewToken());
        return EFI_SUCCESS;
    };
    runtimeServices_.ResetSystem = [](EFI_RESET_TYPE type, auto...) { Get().ResetFromInside(type); };

    events.PowerOn(bootServices_);
    pool.PowerOn(bootServices_);
    handles.PowerOn(bootServices_);
    images.PowerOn(system_, volumes);
    nvram.PowerOn(runtimeServices_);
    rtc.PowerOn(runtimeServices_);
    tables.PowerOn(system_);
    log.PowerOn();
    hii.PowerOn();
    font.PowerOn();
    routing.PowerOn();
    InstallDevicePathToText();
    InstallUnicodeCollation();
    // Numbers follow the order of the volumes and start from 0 in every boot.
    for (uint32_t number = 0; Volume & volume : volumes) volume.PowerOn(number++);
}

void Machine::InstallDevices() {
    keyboard.PowerOn(system_);
    console.PowerOn(system_);
    // InstallServices leaves this handle null, so it must have been set by the time the display
    // receives it.
    display.PowerOn(system_.ConsoleOutHandle);
    tablet.PowerOn();
    for (Drive& drive : drives) drive.PowerOn();
}

// Starts the board and then the driver, as far as the kind of boot includes them, with the tests'
// hooks in between. The hooks run in every kind of boot. The driver's strings are put on its
// handle before its entry runs.
void Machine::StartImages() {
    const EFI_HANDLE driver = images.AddDispatched(Flash(), SetupDriverFileGuid);
    handles.Install(EFI_HII_PACKAGE_LIST_PROTOCOL_GUID, DriverStrings().data(), driver);
    KeepSystemTable(driver, &system_);

    RunAll(beforeImages_);
    if (boot_ != Boot::FirmwareOnly && boot_ != Boot::DriverOnly) {
        const EFI_STATUS status = BoardEntry()(images.AddDispatched(Flash(), BoardDriverFileGuid), &system_);
        if (EFI_ERROR(status)) Violation(Printf("the board's entry returned 0x%zX", status));
    }
    RunAll(beforeDriver_);
    if (boot_ != Boot::FirmwareOnly && boot_ != Boot::BoardOnly) driverStatus_ = DriverEntry()(driver, &system_);
    RunAll(beforeBootManager_);
    // A partial boot ends here without judging the driver's status, so a test can provoke an error
    // and look at it.
    if (boot_ != Boot::Everything) return;

    // A driver may give up for want of memory, but only when the pool has refused some.
    const bool shortOfMemory = driverStatus_ == EFI_OUT_OF_RESOURCES && pool.Failures() > 0;
    if (EFI_ERROR(driverStatus_) && !shortOfMemory) {
        return Violation(Printf("the driver's entry returned 0x%zX", driverStatus_));
    }
    auto* bootManager = handles.Find<BootManagerProtocol>();
    if (!bootManager) return Violation("the board has no boot manager");
    bootManager->Run();
}

void Machine::ResetFromInside(EFI_RESET_TYPE type) {
    resetTypes.push_back(type);
    keyboard.Clear();
    // The state is set before the processor abandons the code, since Run reads it to choose
    // between booting again and stopping. A shutdown always stops.
    state_ = stopAtReset || type == EfiResetShutdown ? State::Stopped : State::Resetting;
    processor.Abandon();
}

void Machine::HaltFromInside() {
    halted_ = true;
    state_ = State::Stopped;
    processor.Abandon();
}

// The deadline is a point in time and is not renewed by a reset, so a goal spans all boots in
// between. A stopped machine returns at once without running.
void Machine::Run(const Processor::Goal& goal) {
    if (state_ == State::Off) throw std::logic_error("The machine is off");
    for (int resets = 0; state_ == State::Running; ++resets) {
        processor.Run(goal);
        if (state_ != State::Resetting) return;
        if (resets == kMostResetsInOneRun) throw std::runtime_error("The machine resets again and again");
        BeginBoot();
    }
}

void Machine::Settle() { Run({.deadline = Now() + kLongestSettling, .settle = true}); }

void Machine::RunFor(Duration duration) { Run({.deadline = Now() + duration}); }

bool Machine::RunUntil(std::function<bool()> condition, Duration limit) {
    bool reached = condition();
    // Once the condition has been seen to hold, that is remembered, even if it turns false before
    // the processor stops.
    if (!reached) Run({.deadline = Now() + limit, .reached = [&] { return reached = reached || condition(); }});
    // Asks once more, for a change that came too late for the goal's own check.
    return reached || condition();
}

bool Machine::WaitFor(std::string_view text, Duration limit) {
    if (!RunUntil([&] { return bool(Shows(text)); }, limit)) return false;
    // A text is in the view tree a moment before it is on the screen and takes input.
    RunFor(0s);
    return true;
}

// For code that may sit in a loop of its own: the call returns when the firmware has settled,
// whether or not the code is done. The closure is therefore moved into the posted one and should
// own what it uses.
void Machine::Start(std::function<void()> code) {
    ++unfinished_;
    processor.Post([this, code = std::move(code)] {
        code();
        --unfinished_;
    });
    Settle();
}

void Machine::CallInside(std::function<void()> code) {
    // Code already inside cannot wait for the processor to get to a posted call, so it calls
    // directly.
    if (processor.InFirmware()) return code();
    const int resets = Resets();
    bool returned = false;
    processor.Post([&] {
        code();
        returned = true;
    });
    // A reset discards the posted code, and `returned` would then never be set, so a change in the
    // number of resets ends the wait too.
    Run({.deadline = Now() + kLongestCall, .reached = [&] { return returned || Resets() != resets; }});
    // Lets the new boot come to rest, or does nothing if the machine stopped at the reset.
    if (Resets() != resets) return Settle();
    if (returned || halted_) return;
    state_ = State::Stopped;  // The code refers to this frame, so it must never go on.
    throw std::runtime_error("The call into the firmware did not return. The screen shows:\n" + ScreenText());
}

void Machine::Press(Key key, int times) {
    for (int i = 0; i < times; ++i) {
        keyboard.Queue(key);
        // Settling after each key lets the firmware deal with it before the next arrives.
        Settle();
    }
}

void Machine::Press(std::initializer_list<Key> keys) {
    for (const Key key : keys) Press(key);
}

void Machine::Type(std::string_view text) {
    // Each UTF-16 unit becomes a key press of its own, and a line feed becomes Enter.
    for (const char16_t character : ToUtf16(text)) Press(character == u'\n' ? Key::Enter : Key(character));
}

Point Machine::Locate(std::string_view text) {
    // Only graphical text has a place to point at; text on the console is not considered, though
    // the error message shows it.
    if (const std::optional<ShownText> found = FindGraphicalText(text)) return found->Center();
    throw std::runtime_error("There is no \"" + std::string(text) + "\" to point at. The screen shows:\n" +
                             ScreenText());
}

void Machine::MoveTo(Point point) {
    tablet.MoveTo(point);
    Settle();
}

void Machine::ButtonDown(Button button) {
    tablet.SetButton(button, true);
    Settle();
}

void Machine::ButtonUp(Button button) {
    tablet.SetButton(button, false);
    Settle();
}

void Machine::Click(Point point, Button button) {
    // Waiting for endless animations three times over would make a click last two seconds.
    constexpr Duration kBetweenReports = 30ms;
    // The pauses let the firmware see the move, the press and the release as separate reports.
    // Only the release waits for it to settle.
    tablet.MoveTo(point);
    RunFor(kBetweenReports);
    tablet.SetButton(button, true);
    RunFor(kBetweenReports);
    ButtonUp(button);
}

void Machine::Click(std::string_view text, Button button) { Click(Locate(text), button); }

void Machine::Drag(Point from, Point to, int steps) {
    MoveTo(from);
    ButtonDown();
    // Multiplying before dividing makes the last step land exactly on the target: from 0 to 100 in
    // three steps goes to 33, 66 and 100. With no steps the button is pressed and released at the
    // start.
    for (int i = 1; i <= steps; ++i)
        MoveTo({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    ButtonUp();
}

void Machine::Wheel(int notches) {
    for (int i = 0; i < std::abs(notches); ++i) {
        // Sends one notch at a time; the sign gives the direction, and zero does nothing.
        tablet.Turn(notches > 0 ? 1 : -1);
        Settle();
    }
}

std::string Machine::ScreenText() {
    std::string text = console.Text();
    for (const ShownText& shown : GraphicalTexts()) text += "\n" + shown.text;
    return text;
}

testing::AssertionResult Machine::Shows(std::string_view text) {
    const std::string screen = ScreenText();
    // The result carries the screen's text, so a failed expectation prints what was there instead.
    testing::AssertionResult result(screen.find(text) != screen.npos || console.Find(text));
    return result << "The screen shows:\n" << screen << "\n";
}

Bytes Machine::VariableBytes(std::u16string_view name, const std::optional<EFI_GUID>& guid) {
    const sim::Variable* variable = nvram.Find(name, guid);
    // A missing variable and an empty one both give no bytes.
    return variable ? variable->data : Bytes{};
}

}  // namespace sim

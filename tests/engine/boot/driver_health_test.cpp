/*
 * Tests the list of driver health states, the actions that it offers and the repair of a boot
 * device that fails to load. The fixture installs a second driver beside the board's own, and its
 * status call reports whatever the shared state variable holds. A test sets that variable, picks
 * the driver, starts the action and answers its question with a key.
 */
#include "engine/boot/driver_health.h"

#include "platform/uefi/protocols/driver_health.h"
#include "tests/engine/boot/boot_test.h"

namespace {

// A nameless driver of the first disk, in whatever state the test says.
class DriverHealthTest : public BootTest {
protected:
    // Positions in the health list. The board's driver is there from the power-on, and the
    // fixture's is installed after it.
    static constexpr size_t kBoardDriver = 0, kDiskDriver = 1;

    DriverHealthTest() {
        AddSystems({1});
        machine.PowerOn();
        health_.GetHealthStatus = [](auto, EFI_HANDLE controller, EFI_HANDLE child, auto* status, auto, auto) {
            // A null controller asks about the driver as a whole and is answered too. Other
            // controllers and all children are unsupported, so the driver has the first disk as
            // its one entry.
            if (child || (controller && controller != Machine::Get().Disk().handle)) return EFI_UNSUPPORTED;
            *status = state;
            return EFI_SUCCESS;
        };
        machine.handles.Install(&health_);
    }

    static std::string DriverText(size_t index) { return sim::ToUtf8(GetDriverHealthItemText(index).value_or(u"")); }
    void Activate(size_t driver) {
        // The action gets only a controller's index, so the refresh has to choose the driver
        // first. It is started rather than called because it waits for a key that the test has yet
        // to press.
        RefreshDriverHealthCount(driver);
        machine.Start([] { ProcessDriverHealthItem(nullptr, 0); });
    }

    // Static, since the protocol's functions are lambdas without captures. It keeps its value from
    // one test to the next, so a test that uses it sets it first.
    static inline EFI_DRIVER_HEALTH_STATUS state;

private:
    EFI_DRIVER_HEALTH_PROTOCOL health_{};
};

TEST_F(DriverHealthTest, ARepairMakesTheBoardsDriverHealthy) {
    EXPECT_EQ(DriverText(kBoardDriver), "Sensor Hub Driver     Repair Required");
    Activate(kBoardDriver);
    EXPECT_EQ(machine.Variable<uint64_t>(u"DrvHealthCtrlCnt"), 1u);
    EXPECT_TRUE(machine.Shows("The sensor hub is calibrated."));
    machine.Press(Key::Enter);
    EXPECT_EQ(GetControllerNameText(0), u"On-board Sensor Hub     Healthy");
}

TEST_F(DriverHealthTest, ReconnectingAndRebootingAreAskedFirst) {
    state = EfiDriverHealthStatusReconnectRequired;
    Activate(kDiskDriver);
    machine.Press(Key::Enter);
    EXPECT_EQ(machine.handles.disconnected, std::vector({machine.Disk().handle}));

    state = EfiDriverHealthStatusRebootRequired;
    Activate(kDiskDriver);
    // Escape declines, so the reset count must stay at 0 until the action is repeated and
    // confirmed with Enter.
    machine.Press(Key::Escape);
    EXPECT_EQ(machine.Resets(), 0);
    Activate(kDiskDriver);
    machine.Press(Key::Enter);
    EXPECT_EQ(machine.Resets(), 1);
}

TEST_F(DriverHealthTest, AnUnknownStateCountsAsUnreadable) {
    state = EfiDriverHealthStatusFailed;
    RefreshDriverHealthCount(kDiskDriver);
    EXPECT_TRUE(GetControllerNameText(0)->ends_with(u" Child 0     Failed"));
    // One past the last state that UEFI defines, which runs from 0 to 5.
    state = static_cast<EFI_DRIVER_HEALTH_STATUS>(6);
    EXPECT_EQ(GetControllerNameText(0), std::nullopt);
    EXPECT_TRUE(DriverText(kDiskDriver).starts_with("Driver At Handle "));
    EXPECT_EQ(GetDriverHealthItemText(2), std::nullopt);
}

TEST_F(DriverHealthTest, ABootDeviceThatFailsToLoadIsRepairedAndTriedAgain) {
    EFI_HANDLE device = machine.Disk().partitionHandle;
    static EFI_DRIVER_HEALTH_PROTOCOL health = {
        [](auto, auto, auto, auto* status, auto, auto) {
            *status = state;
            return EFI_SUCCESS;
        },
        [](auto...) {
            // The repair ends the refusal set up below and reports health, so the second attempt
            // to load can succeed.
            Machine::Get().images.StopRefusing();
            state = EfiDriverHealthStatusHealthy;
            return EFI_SUCCESS;
        },
    };
    machine.handles.Install(&health, device);
    void* path = nullptr;
    // Leaves an open BY_DRIVER on the partition's device path, as a driver that manages the
    // partition would.
    gBS->OpenProtocol(device, &EFI_DEVICE_PATH_PROTOCOL::kGuid, &path, gImageHandle, device,
                      EFI_OPEN_PROTOCOL_BY_DRIVER);
    state = EfiDriverHealthStatusRepairRequired;
    machine.images.Refuse("System 1", EFI_DEVICE_ERROR);
    EXPECT_EQ(WaitForBoot(), "System 1");
}

}  // namespace

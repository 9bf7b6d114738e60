// The pointing device: a USB tablet that reports absolute positions.
#pragma once

#include "tests/sim/devices/display.h"
#include "tests/sim/devices/usb_device.h"

namespace sim {

enum class Button : uint8_t { Left = 1, Right = 2, Middle = 4 };

class Tablet {
public:
    bool present = true;

    // Each sends one report without running the machine. Positions are screen pixels; the wheel counts up as positive.
    void MoveTo(Point position);
    void SetButton(Button button, bool down);
    void Turn(int8_t notches) { Report(notches); }
    Point Position() const { return position_; }
    // Whether a driver reads the reports, which a board short of memory may not.
    bool Read() const { return present && usb_.Read(); }

    void PowerOn();

private:
    void Report(int8_t wheel);

    UsbDevice usb_{0, USB_CLASS_HID, 0, 0};
    Point position_{};
    uint8_t buttons_ = 0;
};

}  // namespace sim

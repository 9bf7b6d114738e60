#include "tests/sim/devices/tablet.h"

#include <algorithm>

#include "platform/runtime/byte_writer.h"

namespace sim {
namespace {

constexpr int kRange = 32768;

// The middle of the pixel, so that rounding on the way back cannot lose it.
uint16_t ToAxis(int pixel, int pixels) { return std::clamp((2 * pixel + 1) * kRange / (2 * pixels), 0, kRange - 1); }

}  // namespace

void Tablet::PowerOn() {
    buttons_ = 0;
    if (present) usb_.Install("Simulated Tablet");
}

void Tablet::MoveTo(Point position) {
    position_ = position;
    Report(0);
}

void Tablet::SetButton(Button button, bool down) {
    buttons_ = down ? buttons_ | uint8_t(button) : buttons_ & ~uint8_t(button);
    Report(0);
}

void Tablet::Report(int8_t wheel) {
    ByteWriter report;
    report.U8(buttons_).U16(ToAxis(position_.x, Display::Get().Width()));
    report.U16(ToAxis(position_.y, Display::Get().Height())).U8(wheel);
    if (!present || !usb_.Interrupt(report.Take())) Violation("the pointer was used, but no driver reads the tablet");
}

}  // namespace sim

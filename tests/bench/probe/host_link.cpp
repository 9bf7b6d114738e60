#include "tests/bench/probe/host_link.h"

#include <span>
#include <string_view>

#include "platform/runtime/byte_reader.h"
#include "platform/runtime/hardware.h"

namespace {

// The third serial port, which the firmware does not take for a console.
constexpr uint16_t kDataPort = 0x3E8;
constexpr uint16_t kFifoControlPort = kDataPort + 2;
constexpr uint16_t kLineStatusPort = kDataPort + 5;
constexpr uint8_t kDeepestFifo = 0xC1;
constexpr uint8_t kDataReady = 0x01;
constexpr uint8_t kTransmitterEmpty = 0x20;

void AwaitStatus(uint8_t bit) {
    while ((IoRead8(kLineStatusPort) & bit) == 0) asm volatile("hlt");
}

void Send(std::span<const uint8_t> bytes) {
    for (const uint8_t byte : bytes) {
        AwaitStatus(kTransmitterEmpty);
        IoWrite8(kDataPort, byte);
    }
}

Command Receive() {
    Command command;
    for (uint8_t& byte : std::span(reinterpret_cast<uint8_t*>(&command), sizeof(command))) {
        AwaitStatus(kDataReady);
        byte = IoRead8(kDataPort);
    }
    return command;
}

}  // namespace

void OpenHostLink() { IoWrite8(kFifoControlPort, kDeepestFifo); }

Command Exchange(const Report& report) {
    Send(BytesOf(report));
    return Receive();
}

void ReportPhase(const char* phase, bool begins) {
    const std::string_view name(phase);
    Send(BytesOf(Report{.status = kPhaseMark, .blits = begins, .blittedPixels = static_cast<uint32_t>(name.size())}));
    Send({reinterpret_cast<const uint8_t*>(name.data()), name.size()});
    Receive();
}

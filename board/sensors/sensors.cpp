#include "board/sensors/sensors.h"

#include <cstdlib>

#include "board/fans/fan_controller.h"
#include "board/sensors/inventory.h"
#include "board/sensors/memory_profiles.h"
#include "board/sensors/operating_point.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/board_readings.h"
#include "platform/uefi/private/oc_settings.h"

namespace {

constexpr int32_t kRoomTenths = 240;
constexpr int32_t kBoardTenths = 330;

// Goes from -amplitude to amplitude and back once in a period.
int32_t Wander(int32_t amplitude, int32_t periodSeconds) {
    EFI_TIME now{};
    gRT->GetTime(&now, nullptr);
    const int32_t phase = ((now.Hour * 60 + now.Minute) * 60 + now.Second) % periodSeconds;
    return amplitude - 2 * amplitude * std::abs(2 * phase - periodSeconds) / periodSeconds;
}

// The heat grows with the clock and with the square of the voltage.
int32_t ProcessorTenths() {
    constexpr int64_t kHeatPerTenth = 260'000'000;
    const OperatingPoint& point = CurrentOperatingPoint();
    const int64_t heat = int64_t{point.coreRatio} * point.coreMillivolts * point.coreMillivolts;
    return kRoomTenths + static_cast<int32_t>(heat / kHeatPerTenth) + Wander(35, 90) + Wander(15, 14);
}

int32_t ReadTemperature(Sensor sensor) {
    switch (sensor) {
    case Sensor::CpuTemperature: return ProcessorTenths();
    case Sensor::BoardTemperature: return kBoardTenths + Wander(12, 240);
    default: return 0;
    }
}

int32_t ReadVoltage(Sensor sensor) {
    switch (sensor) {
    case Sensor::CoreVoltage: return CurrentOperatingPoint().coreMillivolts + Wander(11, 18);
    case Sensor::Rail3V3: return 3312 + Wander(8, 26);
    case Sensor::Rail5V: return 5040 + Wander(20, 34);
    case Sensor::Rail12V: return 12096 + Wander(48, 22);
    default: return 0;
    }
}

// Both fans follow the processor's temperature.
int32_t FanSpeed(uint8_t output) {
    const int32_t speed = FanSpeedAt(output, ProcessorTenths() / 10);
    return speed == 0 ? 0 : speed + Wander(9, 10 + output);
}

int32_t ReadFanSpeed(Sensor sensor) {
    switch (sensor) {
    case Sensor::CpuFan: return FanSpeed(kCpuFanOutput);
    case Sensor::ChassisFan: return FanSpeed(kChassisFanOutput);
    default: return 0;
    }
}

EFI_STATUS ReadCoreRegulator(uint64_t* millivolts) {
    *millivolts = ReadVoltage(Sensor::CoreVoltage);
    return EFI_SUCCESS;
}

EFI_STATUS ReadMemoryRegulator(uint64_t* millivolts) {
    *millivolts = CurrentOperatingPoint().memoryMillivolts + Wander(3, 30);
    return EFI_SUCCESS;
}

SensorReadingProtocol gSensors = {ReadTemperature, ReadVoltage, ReadFanSpeed};
VoltageProtocol gCoreRegulator = {ReadCoreRegulator};
HardwareInfoProtocol gMemoryRegulator = {{ReadMemoryRegulator}};

}  // namespace

void InstallSensors() {
    ApplyClockSettings();
    InstallInventory();
    InstallMemoryProfiles();
    InstallProtocol(&gSensors);
    InstallProtocol(&gCoreRegulator, nullptr, CoreVoltageProtocolGuid);
    InstallProtocol(&gMemoryRegulator);
}

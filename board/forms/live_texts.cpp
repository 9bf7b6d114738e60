#include "board/forms/live_texts.h"

#include "board/forms/form_packages.h"
#include "board/forms/form_symbols.h"
#include "platform/build_settings.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "platform/runtime/text.h"
#include "platform/uefi/private/board_readings.h"

namespace {

constexpr char16_t kUnknown[] = u"N/A";

std::u16string TemperatureText(const SensorReadingProtocol& sensors, Sensor sensor) {
    return Format(u"%d°C", sensors.ReadTemperature(sensor) / 10);
}

std::u16string FanSpeedText(const SensorReadingProtocol& sensors, Sensor sensor) {
    const int32_t speed = sensors.ReadFanSpeed(sensor);
    return speed > 0 ? Format(u"%d RPM", speed) : kUnknown;
}

std::u16string VoltageText(const SensorReadingProtocol& sensors, Sensor sensor) {
    const int32_t millivolts = sensors.ReadVoltage(sensor);
    return millivolts > 0 ? Format(u"%d.%03d V", millivolts / 1000, millivolts % 1000) : kUnknown;
}

struct Reading {
    EFI_QUESTION_ID question;
    EFI_STRING_ID text;
    Sensor sensor;
    std::u16string (*read)(const SensorReadingProtocol& sensors, Sensor sensor);
};

constexpr Reading kReadings[] = {
    {forms::QUESTION_CPU_TEMPERATURE, forms::STR_CPU_TEMPERATURE_VALUE, Sensor::CpuTemperature, TemperatureText},
    {forms::QUESTION_BOARD_TEMPERATURE, forms::STR_BOARD_TEMPERATURE_VALUE, Sensor::BoardTemperature, TemperatureText},
    {forms::QUESTION_CPU_FAN_SPEED, forms::STR_CPU_FAN_SPEED_VALUE, Sensor::CpuFan, FanSpeedText},
    {forms::QUESTION_CHASSIS_FAN_SPEED, forms::STR_CHASSIS_FAN_SPEED_VALUE, Sensor::ChassisFan, FanSpeedText},
    {forms::QUESTION_CORE_VOLTAGE, forms::STR_CORE_VOLTAGE_VALUE, Sensor::CoreVoltage, VoltageText},
    {forms::QUESTION_RAIL_3V3, forms::STR_RAIL_3V3_VALUE, Sensor::Rail3V3, VoltageText},
    {forms::QUESTION_RAIL_5V, forms::STR_RAIL_5V_VALUE, Sensor::Rail5V, VoltageText},
    {forms::QUESTION_RAIL_12V, forms::STR_RAIL_12V_VALUE, Sensor::Rail12V, VoltageText},
};

void Refresh(const Reading& reading) {
    const auto* sensors = LocateProtocol<SensorReadingProtocol>();
    SetFormText(reading.text, sensors ? reading.read(*sensors, reading.sensor) : kUnknown);
}

std::u16string ProcessorName() {
    auto* brand = LocateProtocol<CpuBrandInfoProtocol>();
    const CPU_BRAND_RECORD* record = nullptr;
    if (!brand || EFI_ERROR(brand->GetRecord(brand, 0, &record))) return kUnknown;
    return Widen(record->name);
}

std::u16string MemorySize() {
    const auto* info = LocateProtocol<CpuInfoProtocol>();
    return info ? Format(u"%u MB", info->memoryMb) : kUnknown;
}

std::u16string ModuleText(uint8_t slot) {
    const auto* memory = LocateProtocol<MemoryInfoProtocol>();
    MEMORY_MODULE_INFO module{};
    if (!memory || EFI_ERROR(memory->GetModule(slot, &module))) return kUnknown;
    return Format(u"%s %u MB %u MHz", BoundedText(module.name, std::size(module.name)), module.sizeMb, module.speedMhz);
}

}  // namespace

void RefreshLiveTexts() {
    SetFormText(forms::STR_MODEL_VALUE, Widen(kBoardName));
    SetFormText(forms::STR_FIRMWARE_VERSION_VALUE, Format(u"%a%a", kVersionMajor, kVersionMinor));
    SetFormText(forms::STR_BUILD_DATE_VALUE, Widen(kBuildDate));
    SetFormText(forms::STR_PROCESSOR_VALUE, ProcessorName());
    SetFormText(forms::STR_TOTAL_MEMORY_VALUE, MemorySize());
    SetFormText(forms::STR_DIMM_A1_VALUE, ModuleText(0));
    SetFormText(forms::STR_DIMM_B1_VALUE, ModuleText(1));
    for (const Reading& reading : kReadings) Refresh(reading);
}

void RefreshReading(EFI_QUESTION_ID question) {
    for (const Reading& reading : kReadings) {
        if (reading.question == question) Refresh(reading);
    }
}

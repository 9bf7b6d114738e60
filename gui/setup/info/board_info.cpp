/*
 * Reads the machine's clocks, sensors and memory through firmware protocols and turns the numbers
 * into texts for the pages. GetInfoText chooses a formatter for an id; most formatters fetch their
 * number through GetHwValue, which asks the protocol anew on each call, so no reading is kept
 * here. Limits are applied while formatting: a value beyond them gets the red escape in front.
 * InitBoardInfo has to run before the drive records can be shown.
 */
#include "gui/setup/info/board_info.h"

#include "engine/boot/setup_services.h"
#include "gui/setup/fans/fan_curves.h"
#include "gui/setup/info/sata_ports.h"
#include "gui/setup/info/tuning_mode.h"
#include "platform/build_settings.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "platform/runtime/text.h"
#include "platform/uefi/private/board_readings.h"
#include "platform/uefi/private/fan_settings.h"
#include "platform/uefi/private/oc_settings.h"

namespace {

constexpr char16_t kGrey[] = u"\x1B[;37;m";
constexpr char16_t kWhite[] = u"\x1B[;45;m";
constexpr char16_t kRed[] = u"\x1B[;42;m";

constexpr size_t kLongestText = 80;
// A name of this length or more is broken in two, and the first line then holds at most one
// character less.
constexpr size_t kCpuNameLineLength = 38;

// The limits themselves still count as good: 84 degrees shows plain, 85 shows red.
constexpr int64_t kHottestSafeCpu = 84;
constexpr int64_t kHottestSafeBoard = 59;
constexpr int64_t kHighestSafeCoreMillivolts = 1630;
constexpr int64_t kHighestSafeMemoryMillivolts = 2000;
constexpr int64_t kRailTolerancePercent = 10;
// The fan settings count their warning speed in steps of this many revolutions.
constexpr int64_t kFanWarningStep = 100;

// The member pointer names the field to read, so one lookup and one null test serve all the clock
// and memory figures.
int64_t ReadClockRecord(uint32_t CpuInfoProtocol::*field) {
    const auto* record = LocateProtocol<CpuInfoProtocol>();
    return record ? record->*field : 0;
}

int64_t ReadSensor(int32_t (*SensorReadingProtocol::*read)(Sensor), Sensor sensor) {
    const auto* sensors = LocateProtocol<SensorReadingProtocol>();
    return sensors ? (sensors->*read)(sensor) : 0;
}

// The protocol counts in tenths of a degree and the division drops the rest: 849 becomes 84, which
// does not yet pass a limit of 84.
int64_t ReadTemperature(Sensor sensor) { return ReadSensor(&SensorReadingProtocol::ReadTemperature, sensor) / 10; }
int64_t ReadVoltage(Sensor sensor) { return ReadSensor(&SensorReadingProtocol::ReadVoltage, sensor); }
int64_t ReadFanSpeed(Sensor sensor) { return ReadSensor(&SensorReadingProtocol::ReadFanSpeed, sensor); }

// A further header that the board does not list reads as the sensor protocol's fan 0.
int64_t ReadExtraFan(HW_VALUE index) {
    // Index 17 gives header 1. The size test keeps an index past the board's list from reading
    // beyond kExtraFans.
    const size_t header = index - HW_FIRST_EXTRA_FAN;
    return ReadFanSpeed(header < kExtraFans.size() ? static_cast<Sensor>(kExtraFans[header].sensor) : Sensor::None);
}

int64_t ReadMemoryVoltage() {
    // Stays 0 when the protocol is missing, as for the other sources.
    uint64_t millivolts = 0;
    if (const auto* regulator = LocateProtocol<HardwareInfoProtocol>()) regulator->Read(&millivolts);
    return static_cast<int64_t>(millivolts);
}

std::u16string WarnIf(bool outOfRange, const std::u16string& text) { return outOfRange ? kRed + text : text; }

std::u16string CpuNameText() {
    auto* brand = LocateProtocol<CpuBrandInfoProtocol>();
    const CPU_BRAND_RECORD* record = nullptr;
    // The tests run from left to right, so the record is looked into only after the call has
    // succeeded and set it. A name that cannot be read becomes a single space, not an empty text.
    if (!brand || EFI_ERROR(brand->GetRecord(brand, 0, &record)) || !record || !record->name) return u" ";

    std::u16string name = Widen(record->name).substr(0, kLongestText);
    // Looks backwards from index 37 for a space and turns it into the line break, so the length
    // does not change. With spaces at 30, 36 and 41, the one at 36 is replaced. A long name
    // without a space that early stays on one line.
    const size_t space = name.rfind(u' ', kCpuNameLineLength - 1);
    if (name.size() >= kCpuNameLineLength && space != name.npos) name[space] = u'\n';
    return name;
}

std::u16string BaseClockText() {
    // 998 tenths become "99.8 MHz".
    const int64_t tenths = GetHwValue(HW_BASE_CLOCK);
    return Format(u"%d.%d MHz", tenths / 10, tenths % 10);
}

std::u16string RatioText() {
    const int64_t thousandths = GetHwValue(HW_CPU_RATIO);
    // 36250 becomes "36.250", then "36.25x"; 40000 becomes "40.000", then "40x". Since the point
    // is there until the zeros are gone, the trimming stops at it and cannot eat the zero of the
    // 40.
    std::u16string text = Format(u"%d.%03d", thousandths / 1000, thousandths % 1000);
    while (text.back() == u'0') text.pop_back();
    if (text.back() == u'.') text.pop_back();
    return text + u'x';
}

std::u16string TemperatureText(HW_VALUE index, int64_t hottestSafe) {
    const int64_t degrees = GetHwValue(index);
    return WarnIf(degrees > hottestSafe, Format(u"%d°C", degrees));
}

std::u16string VoltageText(int64_t millivolts, int64_t lowestSafe, int64_t highestSafe) {
    // The sign is written apart from the digits because -250 / 1000 is 0 and would lose it: -250
    // mV gives "-0.250 V".
    const int64_t size = millivolts < 0 ? -millivolts : millivolts;
    return WarnIf(millivolts < lowestSafe || millivolts > highestSafe,
                  Format(u"%a%d.%03d V", millivolts < 0 ? "-" : "", size / 1000, size % 1000));
}

// Has no lower limit, so a missing source shows a plain "0.000 V". RailText would show the same 0
// in red.
std::u16string RegulatorText(HW_VALUE index, int64_t highestSafe) {
    return VoltageText(GetHwValue(index), INT64_MIN, highestSafe);
}

std::u16string RailText(HW_VALUE index, int64_t nominal) {
    // For 12000 mV the tolerance is 1200, so 10800 to 13200 shows plain.
    const int64_t tolerance = nominal * kRailTolerancePercent / 100;
    return VoltageText(GetHwValue(index), nominal - tolerance, nominal + tolerance);
}

// The speed is handed out before the test for 0, so the caller gets a number for a fan that stands
// still too. Such a fan shows a grey N/A and skips the warning.
std::u16string FanText(HW_VALUE index, const FAN_GROUP_SETTINGS& settings, int64_t* raw) {
    const int64_t speed = GetHwValue(index);
    if (raw) *raw = speed;
    if (speed == 0) return Format(u"%sN/A", kGrey);
    // A setting of 0 turns the warning off. Any other is one step below its speed: 5 warns at (5 +
    // 1) * 100 = 600 revolutions and less.
    const bool isTooSlow = settings.speedWarning != 0 && speed <= (settings.speedWarning + 1) * kFanWarningStep;
    return WarnIf(isTooSlow, Format(u"%d RPM", speed));
}

}  // namespace

void InitBoardInfo() {
    RememberOcState();
    LoadFanCurveSets();
    BuildSataPortRecords();
}

// Indexes without a source give 0, just as a missing protocol does, so a caller cannot tell the
// two from a true reading of 0.
int64_t GetHwValue(HW_VALUE index) {
    switch (index) {
    case HW_CPU_CLOCK: return ReadClockRecord(&CpuInfoProtocol::processorMhz);
    case HW_BASE_CLOCK: return ReadClockRecord(&CpuInfoProtocol::baseClock);
    case HW_CPU_RATIO: return ReadClockRecord(&CpuInfoProtocol::ratio);
    case HW_MEMORY_CLOCK: return ReadClockRecord(&CpuInfoProtocol::memoryMhz);
    case HW_MEMORY_SIZE: return ReadClockRecord(&CpuInfoProtocol::memoryMb);
    case HW_CPU_TEMPERATURE: return ReadTemperature(Sensor::CpuTemperature);
    case HW_BOARD_TEMPERATURE: return ReadTemperature(Sensor::BoardTemperature);
    case HW_CORE_VOLTAGE: return ReadVoltage(Sensor::CoreVoltage);
    case HW_MEMORY_VOLTAGE: return ReadMemoryVoltage();
    case HW_RAIL_12V: return ReadVoltage(Sensor::Rail12V);
    case HW_RAIL_5V: return ReadVoltage(Sensor::Rail5V);
    case HW_RAIL_3V3: return ReadVoltage(Sensor::Rail3V3);
    case HW_CPU_FAN: return ReadFanSpeed(Sensor::CpuFan);
    case HW_CHASSIS_FAN: return ReadFanSpeed(Sensor::ChassisFan);
    default: return index >= HW_FIRST_EXTRA_FAN && index <= HW_LAST_EXTRA_FAN ? ReadExtraFan(index) : 0;
    }
}

std::optional<std::u16string> GetInfoText(INFO_ID id, int64_t* fanSpeed) {
    const auto* fans = FindCachedSettings<FAN_SETTINGS>();
    // Both records must be cached before any id gets a text, even one that uses neither. On this
    // way out, and for ids that are no fan, fanSpeed is left untouched.
    if (!fans || !FindCachedSettings<SETUP_DATA>()) return std::nullopt;

    switch (id) {
    case INFO_MODEL_AND_VERSION: return Format(u"%a    BIOS Ver. %a%a", kBoardName, kVersionMajor, kVersionMinor);
    case INFO_CPU_NAME: return CpuNameText();
    case INFO_CPU_CLOCK: return Format(u"%d MHz", GetHwValue(HW_CPU_CLOCK));
    case INFO_BASE_CLOCK: return BaseClockText();
    case INFO_CPU_RATIO: return RatioText();
    case INFO_CORE_VOLTAGE: return RegulatorText(HW_CORE_VOLTAGE, kHighestSafeCoreMillivolts);
    case INFO_CPU_TEMPERATURE: return TemperatureText(HW_CPU_TEMPERATURE, kHottestSafeCpu);
    case INFO_BOARD_TEMPERATURE: return TemperatureText(HW_BOARD_TEMPERATURE, kHottestSafeBoard);
    case INFO_MEMORY_SUMMARY:
        return Format(u"%d MB (DDR4 %dMHz)", GetHwValue(HW_MEMORY_SIZE), GetHwValue(HW_MEMORY_CLOCK));
    case INFO_MEMORY_CLOCK: return Format(u"%d MHz", GetHwValue(HW_MEMORY_CLOCK));
    case INFO_MEMORY_VOLTAGE: return RegulatorText(HW_MEMORY_VOLTAGE, kHighestSafeMemoryMillivolts);
    // Reads nothing: a fixed 0 within limits of 0 and 0 gives a plain "0.000 V".
    case INFO_UNUSED_VOLTAGE: return VoltageText(0, 0, 0);
    case INFO_MEMORY_SIZE: return Format(u"%d MB", GetHwValue(HW_MEMORY_SIZE));
    case INFO_RAIL_3V3: return RailText(HW_RAIL_3V3, 3300);
    case INFO_RAIL_5V: return RailText(HW_RAIL_5V, 5000);
    case INFO_RAIL_12V: return RailText(HW_RAIL_12V, 12000);
    case INFO_CPU_FAN: return FanText(HW_CPU_FAN, fans->cpu, fanSpeed);
    case INFO_CHASSIS_FAN: return FanText(HW_CHASSIS_FAN, fans->chassis, fanSpeed);
    // Has a case of its own, so this id gets a text even when the board lists fewer headers; it
    // then reads Sensor::None.
    case INFO_LAST_EXTRA_FAN: return FanText(HW_LAST_EXTRA_FAN, fans->cpu, fanSpeed);
    default: break;
    }
    // Each further header that the board lists warns as the processor's fan does.
    const size_t header = id - INFO_FIRST_EXTRA_FAN;
    // Id 19 gives header 1 and hardware value 17. An id below the first would wrap round in the
    // subtraction, which the first test rules out.
    if (id >= INFO_FIRST_EXTRA_FAN && header < kExtraFans.size()) {
        return FanText(static_cast<HW_VALUE>(HW_FIRST_EXTRA_FAN + header), fans->cpu, fanSpeed);
    }
    return std::nullopt;
}

// Three kinds of nothing: a slot the board does not have gives an empty text, a missing protocol
// gives the name without content, and a slot whose module cannot be read gives the name with N/A.
std::u16string GetDimmText(uint8_t slot) {
    if (slot >= std::size(kMemorySlotNames)) return {};
    const auto* memory = LocateProtocol<MemoryInfoProtocol>();
    if (!memory) return ConnectorText(kMemorySlotNames[slot], {});

    MEMORY_MODULE_INFO module{};
    if (EFI_ERROR(memory->GetModule(slot, &module))) return ConnectorText(kMemorySlotNames[slot], kEmptyConnector);
    return ConnectorText(
        kMemorySlotNames[slot],
        Format(u"%s %dMB %dMHz", BoundedText(module.name, std::size(module.name)), module.sizeMb, module.speedMhz));
}

std::u16string ConnectorText(std::u16string_view name, std::u16string_view content) {
    return Format(u"%s%s: %s%s", kGrey, name, kWhite, content);
}

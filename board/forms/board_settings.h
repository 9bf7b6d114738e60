// The layouts of the variables that only the board's own forms know.
//
// The form compiler reads this file. Add fields at the end of a struct: stored values outlive a firmware update.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/uefi/uefi.h"

inline constexpr EFI_GUID kBoardSettingsGuid = "3E7C51A9-0D64-4B8F-9A27-C6F1845BD03E"_guid;

// The value that leaves a frequency, a timing or a voltage to the hardware.
inline constexpr uint8_t kAuto = 0;

enum : uint8_t {
    kVoltageManual = 1,
    kVoltageOffset = 2,
};

struct CLOCK_SETTINGS {
    static constexpr EFI_GUID kGuid = kBoardSettingsGuid;
    static constexpr char16_t kName[] = u"ClockSettings";

    uint16_t memoryMhz;
    uint8_t casLatency;
    uint8_t readDelay;
    uint8_t writeDelay;
    uint8_t prechargeTime;
    uint8_t activeTime;
    uint8_t coreRatio;
    uint8_t coreVoltageMode;
    uint8_t coreOffsetIsNegative;
    uint16_t coreMillivolts;
    uint16_t coreOffsetMillivolts;
    uint16_t socMillivolts;
    uint16_t memoryMillivolts;
};

struct ALARM_TIME {
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
};

struct DEVICE_SETTINGS {
    static constexpr EFI_GUID kGuid = kBoardSettingsGuid;
    static constexpr char16_t kName[] = u"DeviceSettings";

    uint8_t virtualization;
    uint8_t multithreading;
    uint8_t sataController;
    uint8_t sataHotPlug;
    uint8_t audio;
    uint8_t network;
    uint8_t serialPort;
    uint8_t afterPowerLoss;
    uint16_t serialAddress;
    uint8_t wakeOnAlarm;
    ALARM_TIME alarmTime;
    char16_t assetTag[20];
};

// Whether the monitor tab leaves a reading out.
struct MONITOR_SETTINGS {
    static constexpr EFI_GUID kGuid = kBoardSettingsGuid;
    static constexpr char16_t kName[] = u"MonitorSettings";

    uint8_t ignoreCpuTemperature;
    uint8_t ignoreBoardTemperature;
    uint8_t ignoreCpuFan;
    uint8_t ignoreChassisFan;
    uint8_t ignoreCoreVoltage;
    uint8_t ignore3V3;
    uint8_t ignore5V;
    uint8_t ignore12V;
};

inline constexpr uint16_t kNothingToDelete = 0xFFFF;

// Behind the list from which a boot or driver option is deleted.
struct DELETE_LIST {
    static constexpr EFI_GUID kGuid = kBoardSettingsGuid;

    uint16_t choice;  // The number of the load option.
    uint32_t usedSlots;
};

// "SecureVarPresent": a SECURE_KEY_ value for each key database.
struct KEY_DATABASE_STATES {
    uint8_t dbx;
    uint8_t dbt;
    uint8_t dbr;
    uint8_t db;
    uint8_t kek;
    uint8_t pk;
};

// What the board reports about its processor, its memory and its sensors.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/uefi/uefi.h"

struct CpuInfoProtocol {
    static constexpr EFI_GUID kGuid = "C95F8BD2-6C07-488D-95D3-603597ACFABF"_guid;

    uint32_t processorMhz;
    uint32_t baseClock;  // In tenths of a MHz.
    uint32_t ratio;      // In thousandths.
    uint32_t memoryMhz;
    uint32_t memoryMb;
};

struct CPU_BRAND_RECORD {
    uint8_t reserved[16];
    const char* name;
};

struct CpuBrandInfoProtocol {
    static constexpr EFI_GUID kGuid = "F109F361-370C-4D9C-B1AB-7CA2D4C8B3FF"_guid;

    EFI_STATUS (*GetRecord)(CpuBrandInfoProtocol* self, size_t processor, const CPU_BRAND_RECORD** record);
};

struct MEMORY_MODULE_INFO {
    char16_t name[52];
    uint64_t sizeMb;
    uint64_t speedMhz;
};
static_assert(offsetof(MEMORY_MODULE_INFO, sizeMb) == 104);

struct MemoryInfoProtocol {
    static constexpr EFI_GUID kGuid = "2B1A35EE-E799-40B4-A7BB-B3EA3535D1C7"_guid;

    // Fails for an empty slot.
    EFI_STATUS (*GetModule)(uint8_t slot, MEMORY_MODULE_INFO* module);
};

enum class Sensor : uint32_t {
    None = 0,
    CpuTemperature = 2401,
    BoardTemperature = 2403,
    CpuFan = 2405,
    ChassisFan = 2407,
    CoreVoltage = 2409,
    Rail3V3 = 2411,
    Rail5V = 2413,
    Rail12V = 2415,
};

struct SensorReadingProtocol {
    static constexpr EFI_GUID kGuid = "4F52A445-7682-45AB-CEB2-152E0C2DB4E6"_guid;

    int32_t (*ReadTemperature)(Sensor sensor);  // In tenths of a degree Celsius.
    int32_t (*ReadVoltage)(Sensor sensor);      // In millivolts.
    int32_t (*ReadFanSpeed)(Sensor sensor);     // In revolutions a minute.
};

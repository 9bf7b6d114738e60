#include "board/sensors/inventory.h"

#include <cstring>
#include <string_view>

#include "board/sensors/operating_point.h"
#include "platform/runtime/hardware.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/board_readings.h"
#include "platform/uefi/private/platform_register.h"

namespace {

constexpr uint32_t kModuleMb = 16384;
constexpr uint32_t kFirstBrandLeaf = 0x80000002;
constexpr uint32_t kBrandLeaves = 3;
// Any other kind would send setup to memory controllers that this machine does not have.
constexpr uint8_t kGenericPlatform = 0;

char gBrand[kBrandLeaves * sizeof(CpuIdResult) + 1];
CPU_BRAND_RECORD gBrandRecord;

// Processors pad their names with blanks, at either end.
const char* ReadBrand() {
    for (uint32_t i = 0; i < kBrandLeaves; ++i) {
        const CpuIdResult part = CpuId(kFirstBrandLeaf + i);
        std::memcpy(gBrand + i * sizeof(part), &part, sizeof(part));
    }
    gBrand[std::string_view(gBrand).find_last_not_of(' ') + 1] = '\0';
    const char* start = gBrand;
    while (*start == ' ') ++start;
    return start;
}

EFI_STATUS GetBrandRecord(CpuBrandInfoProtocol*, size_t processor, const CPU_BRAND_RECORD** record) {
    if (processor != 0) return EFI_NOT_FOUND;
    *record = &gBrandRecord;
    return EFI_SUCCESS;
}

EFI_STATUS GetModule(uint8_t slot, MEMORY_MODULE_INFO* module) {
    if (slot != 0) return EFI_NOT_FOUND;
    *module = {u"Vorne", kModuleMb, CurrentOperatingPoint().memoryMhz};
    return EFI_SUCCESS;
}

EFI_STATUS ReadRegister(PlatformRegisterProtocol*, uint32_t address, uint8_t* value) {
    if (address != PLATFORM_REGISTER_KIND) return EFI_UNSUPPORTED;
    *value = kGenericPlatform;
    return EFI_SUCCESS;
}

CpuInfoProtocol gClocks;
CpuBrandInfoProtocol gBrandInfo = {GetBrandRecord};
MemoryInfoProtocol gMemory = {GetModule};
PlatformRegisterProtocol gRegisters = {nullptr, ReadRegister};

}  // namespace

void InstallInventory() {
    const OperatingPoint& point = CurrentOperatingPoint();
    gClocks = {.processorMhz = OperatingPoint::kBaseClockMhz * point.coreRatio / 1000,
               .baseClock = OperatingPoint::kBaseClockMhz * 10,
               .ratio = point.coreRatio,
               .memoryMhz = point.memoryMhz,
               .memoryMb = kModuleMb};
    gBrandRecord.name = ReadBrand();

    EFI_HANDLE handle = nullptr;
    InstallProtocol(&gClocks, &handle);
    InstallProtocol(&gBrandInfo, &handle);
    InstallProtocol(&gMemory, &handle);
    InstallProtocol(&gRegisters, &handle);
}

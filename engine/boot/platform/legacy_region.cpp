// Copies of the ACPI and SMBIOS entry points below 1 MB, where older operating systems search for them.
#include <array>

#include "engine/boot/platform/platform_hooks.h"
#include "engine/boot/platform/stored_setup.h"
#include "platform/runtime/hardware.h"
#include "platform/uefi/private/boot_hooks.h"

namespace {

constexpr size_t kAlignment = 16;
constexpr size_t kRsdpSize = 36;
constexpr size_t kSmbiosEntryPointSize = 31;
constexpr char kEfiSignature[] = "IFE$";

LEGACY_REGION_COPY gRsdpCopy{};

// Makes 0xE0000 to 0xFFFFF writable while it lives.
class LegacyRegionAccess {
public:
    LegacyRegionAccess() {
        WithRangesEditable([this] {
            for (size_t i = 0; i < saved_.size(); ++i) {
                saved_[i] = ReadMsr(kFixedRanges[i]);
                WriteMsr(kFixedRanges[i], kReadAndWriteDram);
            }
        });
    }
    ~LegacyRegionAccess() {
        WithRangesEditable([this] {
            for (size_t i = 0; i < saved_.size(); ++i) WriteMsr(kFixedRanges[i], saved_[i]);
        });
    }

private:
    static constexpr uint32_t kSystemConfiguration = 0xC0010010;
    static constexpr uint64_t kFixedRangeDramBits = 0xC0000;
    static constexpr std::array<uint32_t, 4> kFixedRanges = {0x26E, 0x26F, 0x26C, 0x26D};
    static constexpr uint64_t kReadAndWriteDram = 0x1818181818181818;

    template <typename Action>
    static void WithRangesEditable(Action action) {
        const uint64_t configuration = ReadMsr(kSystemConfiguration);
        WriteMsr(kSystemConfiguration, configuration | kFixedRangeDramBits);
        action();
        WriteMsr(kSystemConfiguration, configuration);
    }

    std::array<uint64_t, kFixedRanges.size()> saved_{};
};

}  // namespace

void CopyAcpiSmbiosToLegacyRegion() {
    const void* rsdp = GetConfigurationTable(EFI_ACPI_20_TABLE_GUID);
    if (!rsdp) rsdp = GetConfigurationTable(EFI_ACPI_10_TABLE_GUID);
    const auto* region = LocateProtocol<LegacyRegionCopyProtocol>();
    if (!rsdp || !region || VariableExists(u"Exitflag", ExitFlagGuid)) return;

    region->Copy(rsdp, kAlignment, kRsdpSize, &gRsdpCopy);
    region->Copy(kEfiSignature, kAlignment, sizeof(kEfiSignature), nullptr);
    if (const void* smbios = GetConfigurationTable(EFI_SMBIOS_TABLE_GUID)) {
        region->Copy(smbios, kAlignment, kSmbiosEntryPointSize, nullptr);
    }
}

// The legacy BIOS publishes a pointer of its own, and an operating system takes the first that it finds.
void ClearLegacyRegion() {
    if (gRsdpCopy.address == 0) return;
    const std::optional<SETUP_DATA> setup = ReadStoredSetup();
    if (!setup || setup->clearLegacyRegion != 1) return;
    const PoolBuffer zeros = PoolBuffer::Allocate(gRsdpCopy.length);
    if (!zeros) return;
    const LegacyRegionAccess access;
    WritePhysicalMemory(gRsdpCopy.address, zeros.data(), zeros.size());
}

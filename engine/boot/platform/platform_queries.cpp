#include "engine/boot/platform/platform_queries.h"

#include "engine/boot/platform/chipset_ids.h"
#include "platform/runtime/device_path.h"
#include "platform/runtime/hardware.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/platform_register.h"
#include "platform/uefi/protocols/pci_io.h"

bool IsCpuFamily17hModel08h() {
    constexpr uint32_t kExtendedSignatureLeaf = 0x80000001;
    constexpr uint32_t kFamilyAndModel = 0xFF0FF0;
    return (CpuId(kExtendedSignatureLeaf).eax & kFamilyAndModel) == 0x800F80;
}

bool CheckStorageController(const EFI_DEVICE_PATH_PROTOCOL* path) {
    constexpr uint32_t kClassRegister = 0x0A;
    constexpr uint16_t kAhciClass = 0x0106;
    constexpr uint16_t kNvmeClass = 0x0108;

    EFI_HANDLE controller = LocateDevice(EFI_PCI_IO_PROTOCOL::kGuid, path);
    auto* pci = controller ? HandleProtocol<EFI_PCI_IO_PROTOCOL>(controller) : nullptr;
    size_t segment = 0;
    size_t bus = 0;
    size_t device = 0;
    size_t function = 0;
    uint32_t ids = 0;
    uint16_t deviceClass = 0;
    if (!pci || EFI_ERROR(pci->GetLocation(pci, &segment, &bus, &device, &function)) ||
        EFI_ERROR(pci->Pci.Read(pci, EfiPciIoWidthUint32, 0, 1, &ids)) ||
        EFI_ERROR(pci->Pci.Read(pci, EfiPciIoWidthUint16, kClassRegister, 1, &deviceClass))) {
        return false;
    }
    if (IsChipsetSata(device, function, ids)) return false;
    if (IsChipsetStorageFunction(device, function) && ids == kChipsetRaidIds) return false;
    return deviceClass == kAhciClass || deviceClass == kNvmeClass;
}

EFI_STATUS ReadPlatformKind(uint8_t* kind, bool* flag) {
    PlatformRegisterProtocol* registers = nullptr;
    uint8_t value = 0;
    EFI_STATUS status = LocateProtocol(&registers);
    if (!EFI_ERROR(status)) status = registers->Read(registers, PLATFORM_REGISTER_KIND, &value);
    if (EFI_ERROR(status)) return status;
    if (kind) *kind = value & 0x0F;
    if (flag) *flag = (value & 0x80) != 0;
    return status;
}

// Configuration space of a PCI function, directly or through its root bridge.
#pragma once

#include "platform/uefi/types.h"

enum EFI_PCI_IO_PROTOCOL_WIDTH : uint32_t { EfiPciIoWidthUint8, EfiPciIoWidthUint16, EfiPciIoWidthUint32 };

struct EFI_PCI_IO_PROTOCOL {
    static constexpr EFI_GUID kGuid = "4CF5B200-68B8-4CA5-9EEC-B23E3F50029A"_guid;

    void* PollMem;
    void* PollIo;
    struct {
        EFI_STATUS(*Read)
        (EFI_PCI_IO_PROTOCOL* self, EFI_PCI_IO_PROTOCOL_WIDTH width, uint8_t bar, uint64_t offset, size_t count,
         void* buffer);
        EFI_STATUS(*Write)
        (EFI_PCI_IO_PROTOCOL* self, EFI_PCI_IO_PROTOCOL_WIDTH width, uint8_t bar, uint64_t offset, size_t count,
         const void* buffer);
    } Mem, Io;
    struct {
        EFI_STATUS(*Read)
        (EFI_PCI_IO_PROTOCOL* self, EFI_PCI_IO_PROTOCOL_WIDTH width, uint32_t offset, size_t count, void* buffer);
        EFI_STATUS(*Write)
        (EFI_PCI_IO_PROTOCOL* self, EFI_PCI_IO_PROTOCOL_WIDTH width, uint32_t offset, size_t count, const void* buffer);
    } Pci;
    void* DmaServices[6];
    EFI_STATUS(*GetLocation)
    (EFI_PCI_IO_PROTOCOL* self, size_t* segment, size_t* bus, size_t* device, size_t* function);
};

enum EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH : uint32_t { EfiPciWidthUint8, EfiPciWidthUint16, EfiPciWidthUint32 };

constexpr uint64_t EFI_PCI_ADDRESS(uint8_t bus, uint8_t device, uint8_t function, uint8_t offset) {
    return uint64_t{bus} << 24 | device << 16 | function << 8 | offset;
}

struct EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL {
    static constexpr EFI_GUID kGuid = "2F707EBB-4A1A-11D4-9A38-0090273FC14D"_guid;

    EFI_HANDLE ParentHandle;
    void* PollMem;
    void* PollIo;
    struct {
        EFI_STATUS(*Read)
        (EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* self, EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH width, uint64_t address,
         size_t count, void* buffer);
        EFI_STATUS(*Write)
        (EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* self, EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH width, uint64_t address,
         size_t count, const void* buffer);
    } Mem, Io, Pci;
};

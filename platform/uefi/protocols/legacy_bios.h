// The compatibility module that boots operating systems through the old BIOS interfaces.
#pragma once

#include "platform/uefi/protocols/device_path.h"
#include "platform/uefi/uefi.h"

inline constexpr uint16_t BBS_FLOPPY = 0x01;
inline constexpr uint16_t BBS_HARDDISK = 0x02;
inline constexpr uint16_t BBS_CDROM = 0x03;
inline constexpr uint16_t BBS_PCMCIA = 0x04;
inline constexpr uint16_t BBS_USB = 0x05;
inline constexpr uint16_t BBS_EMBED_NETWORK = 0x06;
inline constexpr uint16_t BBS_BEV_DEVICE = 0x80;

// BBS_TABLE::BootPriority, besides the ranks from 0.
inline constexpr uint16_t BBS_DO_NOT_BOOT_FROM = 0xFFFC;
inline constexpr uint16_t BBS_LOWEST_PRIORITY = 0xFFFD;
inline constexpr uint16_t BBS_UNPRIORITIZED_ENTRY = 0xFFFE;
inline constexpr uint16_t BBS_IGNORE_ENTRY = 0xFFFF;

#pragma pack(push, 1)
struct BBS_TABLE {
    uint16_t BootPriority;
    uint32_t Bus;
    uint32_t Device;
    uint32_t Function;
    uint8_t Class;
    uint8_t SubClass;
    uint16_t MfgStringOffset;
    uint16_t MfgStringSegment;
    uint16_t DeviceType;
    uint16_t StatusFlags;
    uint16_t BootHandlerOffset;
    uint16_t BootHandlerSegment;
    uint16_t DescStringOffset;
    uint16_t DescStringSegment;
    uint32_t Handlers[5];
    uint8_t AssignedDriveNumber;
    uint32_t MoreHandlers[2];
    EFI_HANDLE DeviceHandle;  // This firmware's use of the two vendor fields.
};
static_assert(sizeof(BBS_TABLE) == 69);

// One IDE channel with the IDENTIFY data of its two drives.
struct HDD_INFO {
    uint16_t Status;
    uint32_t Bus;
    uint32_t Device;
    uint32_t Function;
    uint16_t CommandBaseAddress;
    uint16_t ControlBaseAddress;
    uint16_t BusMasterAddress;
    uint8_t HddIrq;
    uint16_t IdentifyDrive[2][256];
};

// Ends the path of a drive that is reached through an option ROM's disk services.
struct LEGACY_DRIVE_DEVICE_PATH {
    static constexpr uint8_t kType = BBS_DEVICE_PATH, kSubType = 0x09;
    EFI_DEVICE_PATH_PROTOCOL Header;
    uint8_t Bus;
    uint8_t Device;
    uint8_t Function;
    uint8_t DriveNumber;
};
#pragma pack(pop)

struct EFI_LEGACY_BIOS_PROTOCOL {
    static constexpr EFI_GUID kGuid = "DB9A1E3D-45CB-4ABB-853B-E5387FDB2E2D"_guid;

    void* Int86;
    void* FarCall86;
    void* CheckPciRom;
    void* InstallPciRom;
    EFI_STATUS(*LegacyBoot)
    (EFI_LEGACY_BIOS_PROTOCOL* self, const EFI_DEVICE_PATH_PROTOCOL* option, uint32_t loadOptionsSize,
     void* loadOptions);
    void* UpdateKeyboardLedStatus;
    EFI_STATUS(*GetBbsInfo)
    (EFI_LEGACY_BIOS_PROTOCOL* self, uint16_t* hddCount, HDD_INFO** hddInfo, uint16_t* bbsCount, BBS_TABLE** bbsTable);
};

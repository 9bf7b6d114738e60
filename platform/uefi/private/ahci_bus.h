// The platform's AHCI bus driver, as far as the setup driver talks to its drives.
#pragma once

#include "platform/uefi/uefi.h"

struct AHCI_LINK {
    AHCI_LINK* next;  // Null ends the list.
    AHCI_LINK* previous;
};

#pragma pack(push, 1)
struct AHCI_DEVICE {
    uint8_t busData[35];
    uint16_t identify[256];
    uint8_t moreBusData[373];
    AHCI_LINK link;
};

struct AHCI_COMMAND {
    uint8_t transfer[12];
    uint8_t features;
    uint8_t featuresHigh;
    uint16_t sectorCount;
    uint8_t address[7];
    uint8_t command;
    uint8_t packet[25];
};
#pragma pack(pop)
static_assert(offsetof(AHCI_DEVICE, link) == 920);
static_assert(sizeof(AHCI_COMMAND) == 49 && offsetof(AHCI_COMMAND, command) == 23);

struct AhciBusProtocol {
    static constexpr EFI_GUID kGuid = "B2FA4764-3B6E-43D3-91DF-87D15A3E5668"_guid;

    uint8_t controllerData[0x58];
    AHCI_LINK* firstDevice;
    uint8_t otherMembers[0x50];
    EFI_STATUS (*ExecuteNonDataCommand)(AHCI_DEVICE* device, const AHCI_COMMAND* command);
};
static_assert(offsetof(AhciBusProtocol, ExecuteNonDataCommand) == 0xB0);

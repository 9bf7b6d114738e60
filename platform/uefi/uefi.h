// The system table, and with it everything that an image is handed at its entry.
#pragma once

#include "platform/uefi/boot_services.h"
#include "platform/uefi/hii.h"
#include "platform/uefi/protocols/text_input.h"
#include "platform/uefi/protocols/text_output.h"
#include "platform/uefi/runtime_services.h"
#include "platform/uefi/types.h"

inline constexpr EFI_GUID EFI_ACPI_20_TABLE_GUID = "8868E871-E4F1-11D3-BC22-0080C73C8881"_guid;
inline constexpr EFI_GUID EFI_ACPI_10_TABLE_GUID = "EB9D2D30-2D88-11D3-9A16-0090273FC14D"_guid;
inline constexpr EFI_GUID EFI_SMBIOS_TABLE_GUID = "EB9D2D31-2D88-11D3-9A16-0090273FC14D"_guid;

struct EFI_CONFIGURATION_TABLE {
    EFI_GUID VendorGuid;
    void* VendorTable;
};

struct EFI_SYSTEM_TABLE {
    EFI_TABLE_HEADER Hdr;
    const char16_t* FirmwareVendor;
    uint32_t FirmwareRevision;
    EFI_HANDLE ConsoleInHandle;
    EFI_SIMPLE_TEXT_INPUT_PROTOCOL* ConIn;
    EFI_HANDLE ConsoleOutHandle;
    EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* ConOut;
    EFI_HANDLE StandardErrorHandle;
    EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* StdErr;
    EFI_RUNTIME_SERVICES* RuntimeServices;
    EFI_BOOT_SERVICES* BootServices;
    size_t NumberOfTableEntries;
    EFI_CONFIGURATION_TABLE* ConfigurationTable;
};
static_assert(sizeof(EFI_SYSTEM_TABLE) == 120);

using EFI_IMAGE_ENTRY_POINT = EFI_STATUS (*)(EFI_HANDLE image, EFI_SYSTEM_TABLE* systemTable);

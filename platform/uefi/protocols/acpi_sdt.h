// Reads the ACPI tables that are installed, each with the key by which the ACPI table protocol takes it out.
#pragma once

#include "platform/uefi/protocols/acpi_table.h"

struct EFI_ACPI_SDT_PROTOCOL {
    static constexpr EFI_GUID kGuid = "EB97088E-CFDF-49C6-BE4B-D906A5B20E86"_guid;

    uint32_t AcpiVersion;
    // EFI_NOT_FOUND past the last table. The table stays the firmware's.
    EFI_STATUS (*GetAcpiTable)(size_t index, EFI_ACPI_DESCRIPTION_HEADER** table, uint32_t* version, size_t* key);
    // The members behind it walk AML, which this driver never does.
    void* RegisterNotify;
    void* Open;
    void* OpenSdt;
    void* Close;
    void* GetChild;
    void* GetOption;
    void* SetOption;
    void* FindPath;
};
static_assert(sizeof(EFI_ACPI_SDT_PROTOCOL) == 10 * sizeof(void*));

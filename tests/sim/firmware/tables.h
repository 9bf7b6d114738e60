// What the firmware publishes for others to read: configuration tables, the hand-off blocks and the ACPI tables.
#pragma once

#include <list>
#include <map>

#include "platform/uefi/hob.h"
#include "platform/uefi/protocols/acpi_sdt.h"
#include "tests/sim/component.h"

namespace sim {

class Tables : public Component<Tables> {
public:
    // What the next boots find in their hand-off blocks.
    EFI_BOOT_MODE bootMode = BOOT_WITH_FULL_CONFIGURATION;
    void AddCapsule(Bytes capsule);
    void AddGuidHob(const EFI_GUID& name, ByteSpan data);
    void ClearHobs() {
        hobs_.clear();
        capsules_.clear();
    }
    // Gives the running boot the blocks as they stand now, as if it had started with them.
    void HandOverHobs();

    // A configuration table for this boot and the next ones.
    void AddConfigurationTable(const EFI_GUID& guid, Bytes table);

    // The ACPI tables installed in this boot, by their key. One is found by its signature; null if it is absent.
    std::map<size_t, Bytes> acpi;
    const Bytes* FindAcpi(std::string_view signature) const;
    size_t CountAcpi(std::string_view signature) const;
    // A table that the firmware itself installs at every power-on, before any driver starts.
    void AddFirmwareAcpi(Bytes table) { firmwareAcpi_.push_back(std::move(table)); }

    void PowerOn(EFI_SYSTEM_TABLE& system);

private:
    EFI_STATUS InstallConfigurationTable(const EFI_GUID* guid, void* table);
    EFI_STATUS InstallAcpiTable(const void* table, size_t size, size_t* key);
    void BuildHobList();

    EFI_SYSTEM_TABLE* system_ = nullptr;
    std::vector<EFI_CONFIGURATION_TABLE> configuration_;
    std::list<std::pair<EFI_GUID, Bytes>> standing_;
    std::list<Bytes> capsules_;
    Bytes hobs_, hobList_;
    EFI_ACPI_TABLE_PROTOCOL acpiProtocol_{};
    EFI_ACPI_SDT_PROTOCOL sdtProtocol_{};
    std::vector<Bytes> firmwareAcpi_;
    size_t lastAcpiKey_ = 0;
};

}  // namespace sim

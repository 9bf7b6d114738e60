/*
 * Publishes configuration tables, a hand-off block list and ACPI tables to the running boot. What
 * tests add is kept apart, in standing_, hobs_, capsules_ and firmwareAcpi_, and each PowerOn
 * clears the boot's own lists and fills them again from there. Configuration tables are published
 * by pointer, so their bytes must stay where they are, whereas InstallAcpiTable keeps a copy of
 * its own.
 */
#include "tests/sim/firmware/tables.h"

#include <algorithm>
#include <numeric>

#include "tests/sim/firmware/handles.h"

namespace sim {
namespace {

constexpr size_t kHobAlignment = 8;
constexpr uint32_t kHandoffVersion = 9;

}  // namespace

void Tables::PowerOn(EFI_SYSTEM_TABLE& system) {
    // Must be set before the first InstallConfigurationTable, which writes the table count and
    // address through it.
    system_ = &system;
    system.BootServices->InstallConfigurationTable = kService<&Tables::InstallConfigurationTable>;
    configuration_.clear();
    BuildHobList();
    InstallConfigurationTable(&EFI_HOB_LIST_GUID, hobList_.data());
    for (auto& [guid, table] : standing_) InstallConfigurationTable(&guid, table.data());

    acpi.clear();
    acpiProtocol_.InstallAcpiTable = kMember<&Tables::InstallAcpiTable>;
    acpiProtocol_.UninstallAcpiTable = [](auto, size_t key) {
        return Get().acpi.erase(key) ? EFI_SUCCESS : EFI_NOT_FOUND;
    };
    Handles::Get().Install(&acpiProtocol_);
    sdtProtocol_.GetAcpiTable = [](size_t index, EFI_ACPI_DESCRIPTION_HEADER** table, uint32_t* version,
                                   size_t* key) -> EFI_STATUS {
        auto& installed = Get().acpi;
        if (!table || !version || !key) return EFI_INVALID_PARAMETER;
        if (index >= installed.size()) return EFI_NOT_FOUND;
        // The map is ordered by key and keys only grow, so the index follows the order of
        // installation. Removing a table moves the later ones down by one.
        auto& [found, bytes] = *std::next(installed.begin(), static_cast<ptrdiff_t>(index));
        *table = reinterpret_cast<EFI_ACPI_DESCRIPTION_HEADER*>(bytes.data());
        *version = 0;
        *key = found;
        return EFI_SUCCESS;
    };
    Handles::Get().Install(&sdtProtocol_);
    // lastAcpiKey_ is not reset, so these tables get new keys at each boot.
    for (const Bytes& table : firmwareAcpi_) {
        size_t key = 0;
        InstallAcpiTable(table.data(), table.size(), &key);
    }
}

void Tables::BuildHobList() {
    constexpr EFI_HOB_GENERIC_HEADER kEnd{EFI_HOB_TYPE_END_OF_HOB_LIST, sizeof kEnd};
    const EFI_HOB_HANDOFF_INFO_TABLE handoff{{EFI_HOB_TYPE_HANDOFF, sizeof handoff}, kHandoffVersion, bootMode};
    hobList_.clear();
    Append(hobList_, BytesOf(handoff));
    Append(hobList_, hobs_);
    Append(hobList_, BytesOf(kEnd));
}

void Tables::HandOverHobs() {
    BuildHobList();
    // Rebuilding may have moved the list's bytes, so the published pointer has to be replaced.
    InstallConfigurationTable(&EFI_HOB_LIST_GUID, hobList_.data());
}

void Tables::AddCapsule(Bytes capsule) {
    // The block below records the address of these bytes. A std::list does not move its elements
    // as it grows, so the addresses of earlier capsules still hold.
    const Bytes& kept = capsules_.emplace_back(std::move(capsule));
    const EFI_HOB_UEFI_CAPSULE hob{
        {EFI_HOB_TYPE_UEFI_CAPSULE, sizeof hob}, reinterpret_cast<uintptr_t>(kept.data()), kept.size()};
    Append(hobs_, BytesOf(hob));
}

void Tables::AddGuidHob(const EFI_GUID& name, ByteSpan data) {
    // Unsigned negation gives the distance to the next multiple of 8: 3 for 13 bytes, 0 for 16.
    // The header's length includes this padding, so a reader sees the data's size rounded up.
    const size_t padding = -data.size() % kHobAlignment;
    const EFI_HOB_GUID_TYPE hob{{EFI_HOB_TYPE_GUID_EXTENSION, uint16_t(sizeof hob + data.size() + padding)}, name};
    Append(hobs_, BytesOf(hob));
    Append(hobs_, data);
    hobs_.resize(hobs_.size() + padding);
}

void Tables::AddConfigurationTable(const EFI_GUID& guid, Bytes table) {
    Bytes& kept = standing_.emplace_back(guid, std::move(table)).second;
    // Before the first power-on there is no system table to write to; PowerOn then installs what
    // was kept.
    if (system_) InstallConfigurationTable(&guid, kept.data());
}

EFI_STATUS Tables::InstallConfigurationTable(const EFI_GUID* guid, void* table) {
    if (!guid) return EFI_INVALID_PARAMETER;
    // Taking out the old entry first makes an install with a known GUID a replacement. With a null
    // table only the removal is left, which succeeds if there was something to remove.
    const bool existed = std::erase_if(configuration_, [&](const auto& entry) { return entry.VendorGuid == *guid; });
    if (table) configuration_.push_back({*guid, table});
    // The vector may have moved its array, so the address is published again along with the count.
    system_->NumberOfTableEntries = configuration_.size();
    system_->ConfigurationTable = configuration_.data();
    return table || existed ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS Tables::InstallAcpiTable(const void* table, size_t size, size_t* key) {
    if (!table || !key || size < sizeof(EFI_ACPI_DESCRIPTION_HEADER)) return EFI_INVALID_PARAMETER;
    Bytes copy;
    Append(copy, {static_cast<const uint8_t*>(table), size});
    auto* header = reinterpret_cast<EFI_ACPI_DESCRIPTION_HEADER*>(copy.data());
    if (header->Length != size) return EFI_INVALID_PARAMETER;
    // Makes all bytes add up to zero modulo 256: if they came to 0x1234, the checksum drops by
    // 0x34.
    header->Checksum -= std::accumulate(copy.begin(), copy.end(), 0u);
    *key = ++lastAcpiKey_;
    acpi[*key] = std::move(copy);
    return EFI_SUCCESS;
}

// With several tables of one signature, gives the one installed first. The pointer holds until
// that table is uninstalled or the machine is powered on again.
const Bytes* Tables::FindAcpi(std::string_view signature) const {
    for (const auto& [key, table] : acpi) {
        // InstallAcpiTable turns away tables shorter than a header, so those it stored have these
        // four bytes.
        if (std::string(table.begin(), table.begin() + sizeof(uint32_t)) == signature) return &table;
    }
    return nullptr;
}

size_t Tables::CountAcpi(std::string_view signature) const {
    return std::ranges::count_if(acpi, [signature](const auto& entry) {
        return std::string(entry.second.begin(), entry.second.begin() + sizeof(uint32_t)) == signature;
    });
}

}  // namespace sim

// The form sets that are installed in the HII database, each with the engine's own copy of its form package.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/opcodes.h"
#include "engine/core/setup_records.h"
#include "platform/runtime/pool.h"

// A form package that has passed ValidateFormPackage, or none.
class FormPackage {
public:
    FormPackage() = default;
    // Empty when the bytes are malformed.
    explicit FormPackage(std::span<const uint8_t> bytes);

    bool Empty() const { return bytes_.empty(); }
    std::span<const uint8_t> Bytes() const { return bytes_; }
    const Opcode* OpcodeAt(size_t offset) const { return reinterpret_cast<const Opcode*>(&bytes_[offset]); }
    // The first form set, which names the package's identity.
    const Opcode* FormSet() const { return OpcodeAt(kFormPackageHeaderSize); }
    // A package may hold several form sets, one after another.
    size_t FormSetCount() const { return formSetOffsets_.size(); }
    const Opcode* FormSetAt(size_t number) const { return OpcodeAt(formSetOffsets_[number]); }

private:
    std::vector<uint8_t> bytes_;
    std::vector<size_t> formSetOffsets_;
};

struct FORMSET_ENTRY {
    EFI_HII_HANDLE hiiHandle = nullptr;
    FormPackage package;  // Empty after the form set was removed.
    // The package before the last removal. The graphical setup may still draw from it until it has built anew.
    FormPackage retiredPackage;
    FORMSET_INFO identity{};
    std::vector<uint16_t> formIds;
    bool bound = false;  // Parsed, or bound to compiled pages.
    // The form sets of the package that were parsed without error; each counts as one dynamic form set.
    uint64_t parsedFormSets = 0;

    void SetPackage(FormPackage newPackage);
};

extern std::vector<FORMSET_ENTRY> gFormSets;

// The GUID of a FORM_SET with the class and subclass of its GUID opcodes.
FORMSET_INFO GetFormSetIdentity(const Opcode* formSet);

FORMSET_ENTRY* FindFormSet(EFI_HII_HANDLE handle);

// The package lists that hold a package of that type, all of them by default.
std::vector<EFI_HII_HANDLE> ListAllPackageLists(uint8_t packageType = EFI_HII_PACKAGE_TYPE_ALL);
// The first form package of the package list; empty when there is none or it is malformed.
FormPackage GetFormSetPackage(EFI_HII_HANDLE handle);
// The same, exporting the list into `scratch`, which a walk over many lists passes to each call.
FormPackage GetFormSetPackage(EFI_HII_HANDLE handle, PoolBuffer& scratch);

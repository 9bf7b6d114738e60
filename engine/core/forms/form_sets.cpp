#include "engine/core/forms/form_sets.h"

#include <algorithm>

#include "engine/core/forms/form_tree.h"
#include "engine/core/hii_protocols.h"
#include "platform/runtime/byte_reader.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/pool.h"

std::vector<FORMSET_ENTRY> gFormSets;

namespace {

// The package list in `scratch`, which grows as needed: one buffer serves a whole walk over the package lists, and
// each list that fits costs the database a single export.
std::span<const uint8_t> ExportPackageList(EFI_HII_HANDLE handle, PoolBuffer& scratch) {
    EFI_HII_PACKAGE_LIST_HEADER probe{};
    auto* header = scratch.empty() ? &probe : reinterpret_cast<EFI_HII_PACKAGE_LIST_HEADER*>(scratch.data());
    size_t size = scratch.size();
    EFI_STATUS status = gHiiDatabase->ExportPackageLists(gHiiDatabase, handle, &size, header);
    if (status == EFI_BUFFER_TOO_SMALL && size > scratch.size()) {
        scratch = PoolBuffer::AllocateUncleared(size);
        if (scratch.size() < size) return {};
        header = reinterpret_cast<EFI_HII_PACKAGE_LIST_HEADER*>(scratch.data());
        status = gHiiDatabase->ExportPackageLists(gHiiDatabase, handle, &size, header);
    }
    if (EFI_ERROR(status) || size > scratch.size()) return {};
    return scratch.Bytes().first(size);
}

}  // namespace

FORMSET_INFO GetFormSetIdentity(const Opcode* formSet) {
    FORMSET_INFO identity{OpcodeAs<EFI_IFR_FORM_SET>(formSet).Guid.Get(), 0, 0};
    for (const Opcode* opcode : OpcodesInScope(formSet)) {
        if (opcode->OpCode != EFI_IFR_GUID_OP || opcode->Length < sizeof(EFI_IFR_GUID_CLASS)) continue;
        const auto& extension = OpcodeAs<EFI_IFR_GUID_CLASS>(opcode);
        if (extension.ExtendOpCode == EFI_IFR_EXTEND_OP_CLASS) identity.formSetClass = extension.Class;
        if (extension.ExtendOpCode == EFI_IFR_EXTEND_OP_SUBCLASS) {
            identity.subclass = extension.Class;
            break;
        }
    }
    return identity;
}

FormPackage::FormPackage(std::span<const uint8_t> bytes) : formSetOffsets_(ValidateFormPackage(bytes)) {
    if (formSetOffsets_.empty()) return;
    // A package too large for the memory left is as good as none: its form sets are left out.
    if (!TryReserve(bytes_, bytes.size())) {
        formSetOffsets_.clear();
        return;
    }
    bytes_.assign(bytes.begin(), bytes.end());
}

void FORMSET_ENTRY::SetPackage(FormPackage newPackage) {
    package = std::move(newPackage);
    identity = {};
    formIds.clear();
    bound = false;
    parsedFormSets = 0;
    if (package.Empty()) return;

    identity = GetFormSetIdentity(package.FormSet());
    for (const Opcode* opcode : OpcodesInScope(package.FormSet())) {
        if (IsFormOpcode(opcode) && !TryAppend(formIds, FormIdOf(opcode))) {
            // A form set whose forms cannot all be listed is left out, as one whose package is too large.
            package = FormPackage();
            identity = {};
            formIds.clear();
            return;
        }
    }
}

FORMSET_ENTRY* FindFormSet(EFI_HII_HANDLE handle) {
    const auto found = std::ranges::find(gFormSets, handle, &FORMSET_ENTRY::hiiHandle);
    return found != gFormSets.end() ? &*found : nullptr;
}

std::vector<EFI_HII_HANDLE> ListAllPackageLists(uint8_t packageType) {
    std::vector<EFI_HII_HANDLE> handles(1);
    for (;;) {
        size_t size = handles.size() * sizeof(EFI_HII_HANDLE);
        const size_t offered = size;
        const EFI_STATUS status =
            gHiiDatabase->ListPackageLists(gHiiDatabase, packageType, nullptr, &size, handles.data());
        if (EFI_ERROR(status) && (status != EFI_BUFFER_TOO_SMALL || size <= offered)) return {};
        if (!TryResize(handles, (size + sizeof(EFI_HII_HANDLE) - 1) / sizeof(EFI_HII_HANDLE))) return {};
        if (!EFI_ERROR(status)) return handles;
    }
}

FormPackage GetFormSetPackage(EFI_HII_HANDLE handle) {
    PoolBuffer scratch;
    return GetFormSetPackage(handle, scratch);
}

FormPackage GetFormSetPackage(EFI_HII_HANDLE handle, PoolBuffer& scratch) {
    if (handle == nullptr || EFI_ERROR(LocateHiiProtocols())) return {};
    const std::span<const uint8_t> list = ExportPackageList(handle, scratch);
    if (list.size() < sizeof(EFI_HII_PACKAGE_LIST_HEADER)) return {};

    auto rest = list.subspan(sizeof(EFI_HII_PACKAGE_LIST_HEADER));
    while (rest.size() >= kFormPackageHeaderSize) {
        const uint32_t header = ByteReader(rest).U32();
        const size_t length = header & 0xFFFFFF;
        const uint32_t type = header >> 24;
        if (type == EFI_HII_PACKAGE_END || length < kFormPackageHeaderSize || length > rest.size()) break;
        if (type == EFI_HII_PACKAGE_FORMS) return FormPackage(rest.first(length));
        rest = rest.subspan(length);
    }
    return {};
}

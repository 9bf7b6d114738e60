#include "board/forms/form_packages.h"

#include "board/forms/form_data.h"
#include "platform/runtime/services.h"
#include "platform/uefi/protocols/hii_database.h"
#include "platform/uefi/protocols/hii_string.h"

namespace {

EFI_HII_DATABASE_PROTOCOL* gDatabase = nullptr;
EFI_HII_HANDLE gPackages = nullptr;

const EFI_HII_PACKAGE_LIST_HEADER* AsPackageList(std::span<const uint8_t> bytes) {
    return reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(bytes.data());
}

}  // namespace

EFI_STATUS PublishFormPackages(EFI_HANDLE driver) {
    if (const EFI_STATUS status = LocateProtocol(&gDatabase); EFI_ERROR(status)) return status;
    return gDatabase->NewPackageList(gDatabase, AsPackageList(forms::kPackageList), driver, &gPackages);
}

EFI_HII_HANDLE FormPackagesHandle() { return gPackages; }

EFI_STATUS ReplaceFormPackage(std::span<const uint8_t> packageList) {
    return gDatabase->UpdatePackageList(gDatabase, gPackages, AsPackageList(packageList));
}

void SetFormText(EFI_STRING_ID id, const std::u16string& text) {
    const auto* strings = LocateProtocol<EFI_HII_STRING_PROTOCOL>();
    if (strings) strings->SetString(strings, gPackages, id, forms::kLanguages[0], text.c_str(), nullptr);
}

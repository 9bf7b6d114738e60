#include "board/forms/forms.h"

#include "board/forms/config_access.h"
#include "board/forms/delete_lists.h"
#include "board/forms/form_packages.h"
#include "board/forms/form_storage.h"
#include "board/forms/form_symbols.h"
#include "board/forms/live_texts.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/protocols/driver_health.h"

namespace {

void CountHealthDrivers() {
    const auto count = static_cast<uint16_t>(HandlesWith(EFI_DRIVER_HEALTH_PROTOCOL::kGuid).size());
    StoreValue(forms::kDrvHealthCount, BytesOf(count));
}

// The setup driver compares the databases with the factory keys only after it has reloaded its values.
void NoteKeyDatabases() {
    const auto state = [](const char16_t* name, const EFI_GUID& vendor) -> uint8_t {
        return VariableExists(name, vendor) ? SECURE_KEY_PRESENT : SECURE_KEY_ABSENT;
    };
    const KEY_DATABASE_STATES states = {
        .dbx = state(u"dbx", EFI_IMAGE_SECURITY_DATABASE_GUID),
        .dbt = state(u"dbt", EFI_IMAGE_SECURITY_DATABASE_GUID),
        .dbr = state(u"dbr", EFI_IMAGE_SECURITY_DATABASE_GUID),
        .db = state(u"db", EFI_IMAGE_SECURITY_DATABASE_GUID),
        .kek = state(u"KEK", EFI_GLOBAL_VARIABLE),
        .pk = state(u"PK", EFI_GLOBAL_VARIABLE),
    };
    StoreValue(forms::kSecureVarPresent, BytesOf(states));
}

// Most boots never enter setup, so whatever only its pages need is gathered this late.
void OnSetupEntry(EFI_EVENT event, void*) {
    gBS->CloseEvent(event);
    RefreshLiveTexts();
    FillDeleteLists();
    CountHealthDrivers();
    NoteKeyDatabases();
}

}  // namespace

EFI_STATUS InstallForms() {
    SeedVariables();
    EFI_HANDLE driver;
    if (const EFI_STATUS status = InstallConfigAccess(&driver); EFI_ERROR(status)) return status;
    if (const EFI_STATUS status = PublishFormPackages(driver); EFI_ERROR(status)) return status;
    return NotifyOnProtocol(SetupEntryAnnounceGuid, OnSetupEntry);
}

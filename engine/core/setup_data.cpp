#include "engine/core/setup_data.h"

#include <optional>

#include "engine/core/form_browser.h"
#include "engine/core/forms/compiled_pages.h"
#include "engine/core/forms/form_set_parser.h"
#include "engine/core/forms/links.h"
#include "engine/core/forms/refresh_events.h"
#include "engine/core/forms/table_editing.h"
#include "engine/core/hii_protocols.h"
#include "engine/core/package_changes.h"
#include "engine/core/variable_cache.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/variables.h"

uint64_t gDynamicPageCount = 0;

namespace {

// What this build of the tables last wrote: a form set that its driver updates in place leaves the count as it was,
// and a count as it was is not written again.
std::optional<uint64_t> gPublishedCount;

void CollectFormSets() {
    const SendFormRequest* request = CurrentSendForm();
    // Each export copies a whole package list, so lists of strings, fonts or pictures alone are not exported.
    PoolBuffer scratch;
    for (const EFI_HII_HANDLE handle :
         request != nullptr ? request->handles : ListAllPackageLists(EFI_HII_PACKAGE_FORMS)) {
        FormPackage package = GetFormSetPackage(handle, scratch);
        if (package.Empty() || FindFormSet(handle) != nullptr) continue;
        // The other form sets are left out when memory is short.
        if (!TryReserve(gFormSets, gFormSets.size() + 1)) return;
        FORMSET_ENTRY& entry = gFormSets.emplace_back();
        entry.hiiHandle = handle;
        entry.SetPackage(std::move(package));
    }
}

}  // namespace

EFI_STATUS BuildSetupData() {
    if (gCompiledPageList.empty()) return EFI_NOT_READY;
    if (HasRunTimeTables()) FreeSetupData();
    gPublishedCount.reset();
    if (const EFI_STATUS status = LocateHiiProtocols(); EFI_ERROR(status)) return status;
    if (const EFI_STATUS status = RegisterPackageNotifications(); EFI_ERROR(status)) return status;

    CollectFormSets();
    BeginRunTimeTables();
    // Without setup's own pages there is nothing to show; the caller goes on without setup.
    if (const EFI_STATUS status = BindCompiledPages(); EFI_ERROR(status)) {
        FreeSetupData();
        return status;
    }
    gDynamicPageCount = 0;
    for (FORMSET_ENTRY& entry : gFormSets) {
        if (entry.bound) continue;
        ParseFormSet(entry);
        gDynamicPageCount += entry.parsedFormSets;
    }
    ResolveLinkDestinations();
    // The working cache is loaded whole after the build; a defaults cache without room reads as the stored values.
    (void)ResizeVariableCaches();
    PublishDynamicPageCount();
    return EFI_SUCCESS;
}

void FreeSetupData() {
    UnregisterPackageNotifications();
    DropQueuedPackageChanges();
    CloseAllRefreshEvents();
    // After a build this allocates nothing; a clean-up after a failed start needs no list.
    (void)UseCompiledTables();
    gFormSets = std::vector<FORMSET_ENTRY>();
    (void)ResizeVariableCaches();  // Fewer variables: nothing grows.
}

void PublishDynamicPageCount() {
    if (gPublishedCount == gDynamicPageCount) return;
    const EFI_STATUS status =
        WriteVariableAs(u"DynamicPageCount", DynamicPageGuid, EFI_VARIABLE_BOOTSERVICE_ACCESS, gDynamicPageCount);
    if (!EFI_ERROR(status)) {
        gPublishedCount = gDynamicPageCount;
    } else {
        gPublishedCount.reset();
    }
    RefreshVariable(kDynamicPageCountVariable);
}

EFI_STATUS GetFormSetTitleHelp(EFI_HII_HANDLE handle, uint16_t& title, uint16_t& help, const EFI_GUID* formSetGuid) {
    const FORMSET_ENTRY* entry = FindFormSet(handle);
    if (entry == nullptr || entry->package.Empty()) return EFI_INVALID_PARAMETER;
    const Opcode* chosen = entry->package.FormSet();
    for (size_t number = 0; formSetGuid != nullptr && number < entry->package.FormSetCount(); ++number) {
        const Opcode* candidate = entry->package.FormSetAt(number);
        if (OpcodeAs<EFI_IFR_FORM_SET>(candidate).Guid.Get() == *formSetGuid) chosen = candidate;
    }
    const auto& formSet = OpcodeAs<EFI_IFR_FORM_SET>(chosen);
    title = formSet.FormSetTitle;
    help = formSet.Help;
    return EFI_SUCCESS;
}

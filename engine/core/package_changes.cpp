#include "engine/core/package_changes.h"

#include <algorithm>
#include <utility>

#include "engine/core/callbacks.h"
#include "engine/core/defaults.h"
#include "engine/core/driver_strings.h"
#include "engine/core/forms/form_set_parser.h"
#include "engine/core/forms/form_tree.h"
#include "engine/core/forms/links.h"
#include "engine/core/forms/refresh_events.h"
#include "engine/core/forms/table_editing.h"
#include "engine/core/graphical_setup.h"
#include "engine/core/hii_protocols.h"
#include "engine/core/hii_strings.h"
#include "engine/core/setup_data.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/scoped_event.h"

bool gPackageChangesQueued = false;

namespace {

struct PACKAGE_CHANGE {
    EFI_HII_HANDLE hiiHandle;
    size_t type;  // The database's notify type. An update is a removal followed by an addition.
    FormPackage package;
};

struct ShownForm {
    EFI_HII_HANDLE hiiHandle;
    uint16_t formId;
};

constexpr size_t kNotifyTypes[] = {EFI_HII_DATABASE_NOTIFY_NEW_PACK, EFI_HII_DATABASE_NOTIFY_REMOVE_PACK,
                                   EFI_HII_DATABASE_NOTIFY_ADD_PACK};

std::vector<EFI_HANDLE> gNotifyHandles;
std::vector<PACKAGE_CHANGE> gQueue;  // Oldest first.
// The form set whose pages are flagged as removed and wait for it to come back.
EFI_HII_HANDLE gLastRemovedHandle = nullptr;
// The form that was on the screen when its form set was removed.
std::optional<ShownForm> gFormToReopen;
// The package lists whose strings changed since their forms were last applied; all of them, until the tables go, once
// one could not be noted.
std::vector<EFI_HII_HANDLE> gStringsChanged;
bool gStringChangeLost = false;

EFI_STATUS OnFormPackageChange(uint8_t, const EFI_GUID*, const EFI_HII_PACKAGE_HEADER*, EFI_HII_HANDLE handle,
                               size_t type) {
    const bool isRemoval = type == EFI_HII_DATABASE_NOTIFY_REMOVE_PACK;
    ForgetDriverLookups(handle);
    ForgetDriverStrings(handle);
    ForgetSupportedLanguages(handle);
    ForgetReusedStrings(handle);
    // Runs inside another driver's call, where a shortage can only be reported.
    if (!TryAppend(gQueue, PACKAGE_CHANGE{handle, type, isRemoval ? FormPackage() : GetFormSetPackage(handle)})) {
        return EFI_OUT_OF_RESOURCES;
    }
    gPackageChangesQueued = true;
    return EFI_SUCCESS;
}

// Setup's strings in the package list may have gone with the package they stood in.
EFI_STATUS OnStringPackageChange(uint8_t, const EFI_GUID*, const EFI_HII_PACKAGE_HEADER*, EFI_HII_HANDLE handle,
                                 size_t) {
    ForgetDriverStrings(handle);
    ForgetSupportedLanguages(handle);
    ForgetReusedStrings(handle);
    if (!TryAppend(gStringsChanged, handle)) gStringChangeLost = true;
    return EFI_SUCCESS;
}

bool HaveStringsChanged(EFI_HII_HANDLE handle) {
    return gStringChangeLost || std::ranges::find(gStringsChanged, handle) != gStringsChanged.end();
}

// The bytes of the form, or none when the package has no such form.
std::span<const uint8_t> FormBytes(const FormPackage& package, uint16_t formId) {
    if (package.Empty()) return {};
    const std::span<const uint8_t> bytes = package.Bytes();
    for (size_t number = 0; number < package.FormSetCount(); ++number) {
        for (const Opcode* opcode : OpcodesInScope(package.FormSetAt(number))) {
            if (!IsFormOpcode(opcode) || FormIdOf(opcode) != formId) continue;
            const auto* first = reinterpret_cast<const uint8_t*>(opcode);
            const auto* end = reinterpret_cast<const uint8_t*>(SkipScope(opcode));
            return bytes.subspan(static_cast<size_t>(first - bytes.data()), static_cast<size_t>(end - first));
        }
    }
    return {};
}

std::vector<PACKAGE_CHANGE> TakeQueue() {
    // A driver may update its forms from a timer.
    const ScopedTpl raised(TPL_NOTIFY);
    gPackageChangesQueued = false;
    return std::exchange(gQueue, {});
}

// Of all the changes of one package list only the last counts, and some not even that.
std::vector<PACKAGE_CHANGE> ProcessPackageChanges(std::vector<PACKAGE_CHANGE> changes) {
    std::vector<PACKAGE_CHANGE> condensed;
    // Without room to condense them the changes are taken as they came, one after another.
    if (!TryReserve(condensed, changes.size())) return changes;
    for (auto last = changes.begin(); last != changes.end(); ++last) {
        const auto isOfList = [&](const PACKAGE_CHANGE& change) { return change.hiiHandle == last->hiiHandle; };
        if (std::any_of(last + 1, changes.end(), isOfList)) continue;

        const bool beganAsNew = std::ranges::find_if(changes, isOfList)->type == EFI_HII_DATABASE_NOTIFY_NEW_PACK;
        const bool isInstalled = FindFormSet(last->hiiHandle) != nullptr;
        const bool cameAndWent = beganAsNew && last->type == EFI_HII_DATABASE_NOTIFY_REMOVE_PACK;
        const bool isNew = beganAsNew || last->type == EFI_HII_DATABASE_NOTIFY_NEW_PACK;
        if (!cameAndWent && (isInstalled || isNew)) {
            condensed.push_back({last->hiiHandle, last->type, std::move(last->package)});
        }
    }
    return condensed;
}

// An update keeps the form pages of its form set, so that those whose forms stayed as they were take the new records.
// True when the count of dynamic form sets went down, which the caller publishes.
bool RemoveFormSet(FORMSET_ENTRY& entry, bool keepFormPages = false) {
    CloseRefreshEvents(entry.hiiHandle);
    for (PAGE_INFO* page : Pages()) {
        if (page->hiiHandle != entry.hiiHandle) continue;
        if (!keepFormPages) RetireFormPage(page->pageIndex);
        if (page->pageIndex == gCurrentPageIndex) gFormToReopen = ShownForm{page->hiiHandle, page->formId};
        RemovePage(*page);
    }
    gLastRemovedHandle = entry.hiiHandle;

    ForgetFreedOpcodes(entry.retiredPackage.Bytes());
    entry.retiredPackage = std::move(entry.package);
    const uint64_t parsed = entry.parsedFormSets;
    entry.SetPackage({});
    if (gDynamicPageCount == 0) return false;
    gDynamicPageCount -= std::min(std::max<uint64_t>(parsed, 1), gDynamicPageCount);
    return true;
}

void ReleaseRemovedPages() {
    for (PAGE_INFO* page : Pages()) {
        if (page->hiiHandle != kRemovedPageHandle) continue;
        page->hiiHandle = nullptr;
        page->controlCount = 0;
    }
    gLastRemovedHandle = nullptr;
}

void AddFormSet(EFI_HII_HANDLE handle, FormPackage package) {
    FORMSET_ENTRY* entry = FindFormSet(handle);
    if (entry == nullptr) {
        // One entry for each package list that another driver installs.
        if (!TryReserve(gFormSets, gFormSets.size() + 1)) return;
        entry = &gFormSets.emplace_back();
    }
    entry->hiiHandle = handle;
    entry->SetPackage(std::move(package));

    const uint32_t previousVariableCount = VariableCount();
    ParseFormSet(*entry);
    gDynamicPageCount += entry->parsedFormSets;
    // A form set whose variables the caches cannot hold is left out, as one that its driver removed.
    if (EFI_ERROR(ResizeVariableCaches())) (void)RemoveFormSet(*entry);
    ResolveLinkDestinations();
    ReleaseRemovedPages();

    PublishDynamicPageCount();
    RebindPageItems(handle);
    UpdateCachesForNewVarStores(handle, previousVariableCount);
}

// Without its driver a varstore can no longer be read or saved; the next form set that declares it binds it again.
void UnbindVariables(EFI_HII_HANDLE handle) {
    for (uint32_t index = 0; index < VariableCount(); ++index) {
        if (VariableAt(index)->hiiHandle == handle) VariableAt(index)->hiiHandle = nullptr;
    }
}

void ReopenShownForm() {
    const std::optional<ShownForm> form = std::exchange(gFormToReopen, std::nullopt);
    if (!form) return;
    const auto page = std::ranges::find_if(Pages(), [&](const PAGE_INFO* candidate) {
        return candidate->hiiHandle == form->hiiHandle && candidate->formId == form->formId;
    });
    ReopenFormPage(page != Pages().end() ? (*page)->pageIndex : DynamicPagesParent());
}

// Drivers update their forms when they are opened, often to what they were; parsing such a package again and
// building the open form anew would change nothing.
bool IsUnchanged(const PACKAGE_CHANGE& change) {
    const FORMSET_ENTRY* entry = FindFormSet(change.hiiHandle);
    return entry != nullptr && !entry->package.Empty() &&
           std::ranges::equal(entry->package.Bytes(), change.package.Bytes());
}

// The open form is built again as it always was, and so is every form of a package list whose strings changed.
bool KeepsFormPages(const FORMSET_ENTRY& entry) {
    const PAGE_INFO* shown = PageAt(gCurrentPageIndex);
    return !HaveStringsChanged(entry.hiiHandle) && (shown == nullptr || shown->hiiHandle != entry.hiiHandle);
}

void ApplyChange(PACKAGE_CHANGE& change) {
    const bool isRemoval = change.type == EFI_HII_DATABASE_NOTIFY_REMOVE_PACK;
    if (!isRemoval && change.package.Empty()) change.package = GetFormSetPackage(change.hiiHandle);
    // A form set whose new package cannot be read stays as it is, rather than vanish while its driver publishes it.
    if (isRemoval || (!change.package.Empty() && !IsUnchanged(change))) {
        FORMSET_ENTRY* entry = FindFormSet(change.hiiHandle);
        const bool countWentDown =
            entry != nullptr && !entry->package.Empty() && RemoveFormSet(*entry, !isRemoval && KeepsFormPages(*entry));
        // An update publishes its count when the form set is back.
        if (isRemoval && countWentDown) PublishDynamicPageCount();
        if (!isRemoval) AddFormSet(change.hiiHandle, std::move(change.package));
    }
    std::erase(gStringsChanged, change.hiiHandle);
    ResyncAfterCallback();
    ReopenShownForm();
}

}  // namespace

void ApplyQueuedPackageChanges() {
    if (!gPackageChangesQueued) return;
    for (PACKAGE_CHANGE& change : ProcessPackageChanges(TakeQueue())) {
        if (HasRunTimeTables()) ApplyChange(change);
    }
}

bool IsFormUnchanged(const PAGE_INFO& page) {
    const FORMSET_ENTRY* entry = FindFormSet(page.hiiHandle);
    if (entry == nullptr || HaveStringsChanged(page.hiiHandle)) return false;
    const std::span<const uint8_t> before = FormBytes(entry->retiredPackage, page.formId);
    return !before.empty() && std::ranges::equal(before, FormBytes(entry->package, page.formId));
}

void DropQueuedPackageChanges() { TakeQueue(); }

EFI_STATUS ResyncAfterCallback() {
    if (!HasRunTimeTables()) return EFI_UNSUPPORTED;
    if (gLastRemovedHandle != nullptr) {
        UnbindVariables(gLastRemovedHandle);
        ReleaseRemovedPages();
    }
    return EFI_SUCCESS;
}

EFI_STATUS RegisterPackageNotifications() {
    constexpr std::pair<uint8_t, EFI_HII_DATABASE_NOTIFY> kWatched[] = {
        {EFI_HII_PACKAGE_FORMS, OnFormPackageChange},
        {EFI_HII_PACKAGE_STRINGS, OnStringPackageChange},
    };
    for (const auto& [packageType, notify] : kWatched) {
        for (const size_t type : kNotifyTypes) {
            EFI_HANDLE handle = nullptr;
            EFI_STATUS status =
                gHiiDatabase->RegisterPackageNotify(gHiiDatabase, packageType, nullptr, notify, type, &handle);
            if (!EFI_ERROR(status) && !TryAppend(gNotifyHandles, handle)) {
                gHiiDatabase->UnregisterPackageNotify(gHiiDatabase, handle);
                status = EFI_OUT_OF_RESOURCES;
            }
            if (EFI_ERROR(status)) {
                UnregisterPackageNotifications();
                return status;
            }
        }
    }
    KeepSupportedLanguages(true);
    return EFI_SUCCESS;
}

void UnregisterPackageNotifications() {
    for (const EFI_HANDLE handle : std::exchange(gNotifyHandles, {})) {
        gHiiDatabase->UnregisterPackageNotify(gHiiDatabase, handle);
    }
    // Unwatched, the packages may change under them.
    ForgetDriverStrings(nullptr);
    KeepSupportedLanguages(false);
    gStringsChanged.clear();
    gStringChangeLost = false;
}

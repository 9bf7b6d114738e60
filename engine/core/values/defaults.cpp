#include "engine/core/defaults.h"

#include <optional>

#include "engine/core/control_defaults.h"
#include "engine/core/graphical_setup.h"
#include "engine/core/hooks.h"
#include "engine/core/setup_tables.h"
#include "engine/core/values/legacy_order.h"
#include "engine/core/values/nvar_store.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/boot_variables.h"

namespace {

std::vector<uint8_t> gKeptLanguage;

// The language has no default, and the platform gives those of the boot orders.
bool TakesFormDefault(const CONTROL_INFO& control) {
    return control.variableIndex != kLanguageVariable && control.variableIndex != kBootOrderVariable &&
           control.variableIndex != kLegacyOrderVariable;
}

void ApplyControlDefaults(const PAGE_INFO& page) {
    for (const CONTROL_INFO* control : PageControls(page.pageIndex)) {
        if (!TakesFormDefault(*control)) continue;
        WriteControlDefault(*control, DefaultKind::kManufacturing, gFailSafeDefaults);
        WriteControlDefault(*control, DefaultKind::kStandard, gOptimizedDefaults);
    }
}

void ApplyDefaultsStore(const char16_t* name, VariableCache& cache) {
    const PoolBuffer store = ReadVariable(name, DefaultsVariableGuid);
    LoadDefaultsFromNvarStore(store.Bytes(), cache);
}

void SetDefaultOrder(uint32_t variableIndex, std::span<const uint8_t> order) {
    if (variableIndex >= gOptimizedDefaults.size()) return;
    gFailSafeDefaults[variableIndex].Clear();
    gOptimizedDefaults[variableIndex].Clear();
    gOptimizedDefaults[variableIndex].Assign(order);
}

// For each variable, whether it is new and has no stored value; nothing when memory is short.
std::optional<std::vector<uint8_t>> LoadNewVariables(uint32_t previousCount) {
    std::vector<uint8_t> isUnstored;
    if (!TryResize(isUnstored, VariableCount())) return std::nullopt;
    for (uint32_t index = previousCount; index < VariableCount(); ++index) {
        const std::vector<uint8_t> stored = ReadSetupVariable(index);
        isUnstored[index] = stored.empty();
        for (VariableCache* cache : {&gVariableCache, &gFailSafeDefaults, &gOptimizedDefaults}) {
            if (index < cache->size()) (*cache)[index].Assign(stored);
        }
    }
    return isUnstored;
}

}  // namespace

EFI_STATUS LoadNvramDefaults() {
    // One entry for each variable of the forms, whose count other drivers decide.
    VariableCache stored, copy;
    if (!TryResize(stored, VariableCount()) || !TryResize(copy, VariableCount())) return EFI_OUT_OF_RESOURCES;
    for (uint32_t index = 0; index < stored.size(); ++index) {
        RefreshCacheEntry(stored[index], index);
        if (!copy[index].Assign(stored[index].Bytes())) return EFI_OUT_OF_RESOURCES;
    }
    gFailSafeDefaults = std::move(copy);
    gOptimizedDefaults = std::move(stored);

    for (const PAGE_INFO* page : Pages()) {
        if (IsPagePresent(*page)) ApplyControlDefaults(*page);
    }
    ApplyDefaultsStore(u"StdDefaults", gOptimizedDefaults);
    ApplyDefaultsStore(u"MfgDefaults", gFailSafeDefaults);
    return EFI_SUCCESS;
}

EFI_STATUS InitDefaultsCaches() {
    const EFI_STATUS status = LoadNvramDefaults();
    KeepStoredLanguage();
    SetDefaultOrder(kBootOrderVariable, ReadVariable(u"DefaultBootOrder", DefaultBootOrderGuid).Bytes());
    SetDefaultOrder(kDriverOrderVariable, ReadVariable(u"DefaultDriverOrder", DefaultDriverOrderGuid).Bytes());
    SetDefaultOrder(
        kLegacyOrderVariable,
        ReorderDefaultLegacyDevOrder(ReadVariable(u"DefaultLegacyDevOrder", DefaultLegacyDevOrderGuid).Bytes()));
    CallHook(HOOK_AFTER_DEFAULTS_INIT);
    return status;
}

void KeepStoredLanguage() { gKeptLanguage = ReadSetupVariable(kLanguageVariable); }

void RestoreKeptLanguage() {
    if (!gKeptLanguage.empty()) WriteSetupVariable(kLanguageVariable, gKeptLanguage);
}

void UpdateCachesForNewVarStores(EFI_HII_HANDLE handle, uint32_t previousVariableCount) {
    // Without room to tell which are new, each variable is read when its questions first are, and keeps no default.
    const std::optional<std::vector<uint8_t>> isUnstored = LoadNewVariables(previousVariableCount);

    for (PAGE_INFO* page : Pages()) {
        if (page->hiiHandle != handle) continue;
        if ((page->flags & PAGE_FLAG_DYNAMIC) != 0 && page->parentPageIndex == 0)
            page->parentPageIndex = DynamicPagesParent();
        ApplyControlDefaults(*page);
        for (const CONTROL_INFO* control : PageControls(page->pageIndex)) {
            if (isUnstored && (*isUnstored)[control->variableIndex])
                WriteControlDefault(*control, DefaultKind::kStandard, gVariableCache);
        }
    }
    // Only now: a page's conditions may depend on the defaults of a later page.
    for (uint32_t pageIndex = 1; pageIndex < PageCount(); ++pageIndex) {
        if (PageAt(pageIndex)->hiiHandle == handle) BuildFormPages(pageIndex, pageIndex + 1);
    }
}

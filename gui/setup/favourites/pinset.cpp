#include "gui/setup/favourites/pinset.h"

#include <algorithm>
#include <vector>

#include "engine/core/setup_tables.h"
#include "gui/setup/favourites/default_pinset.h"
#include "gui/setup/forms/special_rows.h"
#include "gui/setup/popups/change_log.h"
#include "platform/runtime/variables.h"

namespace {

constexpr char16_t kPinsetName[] = u"Pinset";
// An empty list cannot be stored, so this byte tells one that the user has emptied from one that was never saved.
constexpr char16_t kDeletedAllName[] = u"CheckFavDelAll";
constexpr uint32_t kDeletedAllAttributes = EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS;
constexpr uint32_t kPinsetAttributes = kDeletedAllAttributes | EFI_VARIABLE_RUNTIME_ACCESS;

// By how many entries the stored list can grow in one boot.
constexpr size_t kRoomToGrow = 100;

std::vector<PINSET_ENTRY> gPinset;
size_t gCapacity;  // 0 until the list is loaded

void RememberDeletedAll(bool deletedAll) {
    WriteVariableAs<uint8_t>(kDeletedAllName, GuiVariableGuid, kDeletedAllAttributes, deletedAll);
}

bool Append(const PINSET_ENTRY& entry) {
    if (gPinset.size() >= gCapacity || std::ranges::find(gPinset, entry) != gPinset.end()) return false;
    gPinset.push_back(entry);
    return true;
}

void SeedDefaultPinset(bool force) {
    if (!force && VariableExists(kPinsetName, GuiVariableGuid)) return;
    gPinset.clear();
    for (const CONTROL_INFO* control : FindDefaultFavourites()) Append(PinsetEntryOf(*control));
}

}  // namespace

void LoadPinset() {
    if (gCapacity != 0) return;
    // A pinset that could not be read stays unloaded, so that no save replaces it with the defaults.
    const auto stored = ReadVariableAsArray<PINSET_ENTRY>(kPinsetName, GuiVariableGuid);
    if (!stored) return;
    gCapacity = stored->size() + kRoomToGrow;
    for (const PINSET_ENTRY& entry : *stored) Append(entry);
    if (ReadVariableAs<uint8_t>(kDeletedAllName, GuiVariableGuid).value_or(0) == 0) SeedDefaultPinset(false);
}

EFI_STATUS SavePinset() {
    if (gCapacity == 0) return EFI_NOT_READY;
    if (gPinset.empty()) RememberDeletedAll(true);
    return WriteVariable(kPinsetName, GuiVariableGuid, kPinsetAttributes, BytesOfRange(gPinset));
}

std::span<const PINSET_ENTRY> PinsetEntries() { return gPinset; }

PINSET_ENTRY PinsetEntryOf(const CONTROL_INFO& control) {
    return {control.opcodeKey, control.key, PageAt(control.pageIndex)->formId};
}

CONTROL_INFO* FindPinnedControl(const PINSET_ENTRY& entry) {
    for (const PAGE_INFO* page : Pages()) {
        if (page->formId != entry.formId || !IsPagePresent(*page)) continue;
        for (CONTROL_INFO* control : PageControls(page->pageIndex)) {
            if (control->question && PinsetEntryOf(*control) == entry && !IsSpecialTemplate(*control)) return control;
        }
    }
    return nullptr;
}

bool AddPinsetEntry(const PINSET_ENTRY& entry) {
    if (!Append(entry)) return false;
    RememberDeletedAll(false);
    return true;
}

bool RemovePinsetEntry(const PINSET_ENTRY& entry) { return std::erase(gPinset, entry) != 0; }

void DeleteAllPinset() {
    std::erase_if(gPinset, FindPinnedControl);
    RememberDeletedAll(true);
}

void RecoverDefaultPinset() {
    SeedDefaultPinset(true);
    RememberDeletedAll(false);
}

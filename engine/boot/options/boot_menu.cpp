#include "engine/boot/options/boot_menu.h"

#include <algorithm>

#include "engine/boot/boot_flow.h"
#include "engine/boot/boot_ui_services.h"
#include "engine/boot/options/boot_launch.h"
#include "engine/boot/options/legacy_groups.h"
#include "engine/boot/post/post_screen.h"
#include "engine/core/graphical_setup.h"
#include "engine/core/hii_strings.h"
#include "engine/core/hooks.h"
#include "engine/core/variable_cache.h"
#include "engine/textui/screen_buffer.h"
#include "engine/textui/text_layout.h"
#include "engine/textui/title_strings.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/boot_variables.h"
#include "platform/uefi/private/variable_indexes.h"
#include "resources/string_ids.h"

std::vector<BOOT_NOW_ENTRY> gBootNowList;
uint16_t gBootNowChoice = 0;

namespace {

size_t EntryCountOf(const BOOT_OPTION_ENTRY& option) { return option.IsLegacy() ? option.members.size() : 1; }

std::vector<uint16_t> EditedBootOrder() { return OrderEntries(GetVariableValue(kBootOrderVariable)); }

// The enabled options as edited, then the disabled ones.
std::vector<uint16_t> MenuOrder() {
    std::vector<uint16_t> order = EditedBootOrder();
    if (order.empty()) return order;
    order.erase(std::ranges::find(order, gDisabledOrderMarker), order.end());
    for (const BOOT_OPTION_ENTRY& option : gBootOptions) {
        if (std::ranges::count(order, option.number) == 0) order.push_back(option.number);
    }
    return order;
}

std::vector<uint16_t> TableOrder() {
    std::vector<uint16_t> order;
    for (const BOOT_OPTION_ENTRY& option : gBootOptions) order.push_back(option.number);
    return order;
}

bool IsDisabledAsStored(size_t index) { return IsBootMenuEntryDisabled(index, false, false); }

}  // namespace

size_t CountBootMenuEntries() {
    size_t count = 0;
    for (const BOOT_OPTION_ENTRY& option : gBootOptions) count += EntryCountOf(option);
    return count;
}

std::vector<size_t> BootMenuEntriesInBootOrder() {
    const std::vector<uint16_t> order = EditedBootOrder();
    std::vector<std::pair<size_t, size_t>> ranked;  // place in the order, entry index
    size_t index = 0;
    for (const BOOT_OPTION_ENTRY& option : gBootOptions) {
        const size_t place = std::ranges::find(order, option.number) - order.begin();
        for (size_t member = 0; member < EntryCountOf(option); ++member) ranked.emplace_back(place, index++);
    }
    std::ranges::stable_sort(ranked, {}, &std::pair<size_t, size_t>::first);
    std::vector<size_t> indexes;
    for (const auto& [place, entry] : ranked) indexes.push_back(entry);
    return indexes;
}

std::optional<BOOT_MENU_ENTRY> FindBootMenuEntry(size_t index, bool inOrder) {
    for (const uint16_t number : inOrder ? MenuOrder() : TableOrder()) {
        BOOT_OPTION_ENTRY* option = FindBootOption(number);
        if (!option) break;
        if (index < EntryCountOf(*option)) return BOOT_MENU_ENTRY{option, index};
        index -= EntryCountOf(*option);
    }
    return std::nullopt;
}

std::optional<std::u16string> GetBootMenuEntryName(size_t index, bool inOrder) {
    const std::optional<BOOT_MENU_ENTRY> entry = FindBootMenuEntry(index, inOrder);
    if (!entry) return std::nullopt;
    return entry->option->IsLegacy() ? entry->option->members[entry->member].name : entry->option->name;
}

bool IsBootOptionDisabled(const BOOT_OPTION_ENTRY& option, bool checkOrder) {
    return checkOrder ? std::ranges::count(EditedBootOrder(), option.number) == 0 : !option.IsActive();
}

bool IsLegacyMemberDisabled(const BOOT_OPTION_ENTRY& option, size_t member, bool checkOrder) {
    if (IsBootOptionDisabled(option, checkOrder) || member >= option.members.size()) return true;
    const auto group = LEGACY_DEV_ORDER_GROUP::Read(GetVariableValue(kLegacyOrderVariable), option.groupOffset);
    if (!group) return true;
    if (checkOrder) return std::ranges::count(group->devices, option.members[member].bbsIndex) == 0;
    return member >= group->devices.size() || !LEGACY_DEV_ORDER_GROUP::IsEnabled(group->devices[member]);
}

bool IsBootMenuEntryDisabled(size_t index, bool inOrder, bool checkOrder) {
    const std::optional<BOOT_MENU_ENTRY> entry = FindBootMenuEntry(index, inOrder);
    if (!entry) return false;
    const BOOT_OPTION_ENTRY& option = *entry->option;
    return option.IsLegacy() ? IsLegacyMemberDisabled(option, entry->member, checkOrder)
                             : IsBootOptionDisabled(option, checkOrder);
}

EFI_STATUS BuildBootNowList() {
    constexpr uint16_t kCountWithoutVariable = 2;
    SignalSetupEntry();
    WriteVariableAs(u"BootNowCount", BootNowCountGuid, kVariableBs, static_cast<uint16_t>(CountBootMenuEntries()));
    // Inside the graphical setup the cache holds the user's unsaved changes, which opening a menu must not drop.
    if (gPostState != POST_STATE_SETUP_RUNNING || gVariableCache.empty()) {
        if (const EFI_STATUS status = LoadVariableCache(&gOptimizedDefaults); EFI_ERROR(status)) return status;
    }
    UseFullTextScreen();

    // The count is read back: other firmware may have changed it meanwhile. The entries stand in the boot order, as
    // the Boot tab shows it; those past the entries that there are have no name.
    const uint16_t count = ReadVariableAs<uint16_t>(u"BootNowCount", BootNowCountGuid).value_or(kCountWithoutVariable);
    gBootNowList.clear();
    for (const size_t index : BootMenuEntriesInBootOrder()) {
        if (index >= count) continue;
        gBootNowList.push_back({GetBootMenuEntryName(index, false).value_or(u""), static_cast<uint32_t>(index)});
    }
    for (uint32_t index = static_cast<uint32_t>(CountBootMenuEntries()); index < count; ++index) {
        gBootNowList.push_back({u"", index});
    }
    return EFI_SUCCESS;
}

uint16_t FirstBootNowEntry() {
    return gBootNowList.empty() ? 0 : static_cast<uint16_t>(gBootNowList.front().entryIndex);
}

void BootChosenEntry() {
    if (gEnterSetup) return;
    // A menu that was cancelled leaves the choice on the first entry, enabled or not.
    const uint16_t first = FirstBootNowEntry();
    if (gBootNowChoice != first || !IsDisabledAsStored(first)) LaunchBootMenuEntry(gBootNowChoice);
    for (const BOOT_NOW_ENTRY& entry : gBootNowList) {
        if (entry.entryIndex != gBootNowChoice && !IsDisabledAsStored(entry.entryIndex)) {
            LaunchBootMenuEntry(entry.entryIndex);
        }
    }
}

void BootPopupChoice() {
    constexpr uint32_t kPopupWasShown = 0x55AA55AA;
    WriteVariableAs(u"BbsPopupCalled", BootMenuStateGuid, kVariableBs, kPopupWasShown);
    BootChosenEntry();
}

void BootPopupMenu() {
    ClearTextScreen();
    SetTextLayout();

    std::vector<POPUP_MENU_ITEM> items(gBootNowList.size() + 1);
    for (size_t line = 0; line < gBootNowList.size(); ++line) {
        const auto& [name, index] = gBootNowList[line];
        items[line].text =
            IsDisabledAsStored(index) ? POPUP_ITEM_ID_HIDDEN : NewStringAllLanguages(gSetupHiiHandle, name);
    }
    items.back().text = STR_ENTER_SETUP;

    uint16_t selection = 0;
    const EFI_STATUS status =
        gBootUiServices.ShowPopupMenu(gSetupHiiHandle, STR_SELECT_BOOT_DEVICE, STR_BOOT_POPUP_LEGEND, items.data(),
                                      static_cast<uint16_t>(items.size()), &selection);
    if (status == EFI_ABORTED) CallHook(HOOK_PROCEED_TO_BOOT);
    if (EFI_ERROR(status) || selection > gBootNowList.size()) {
        gBootNowChoice = FirstBootNowEntry();
    } else if (selection == gBootNowList.size()) {
        gEnterSetup = true;
    } else {
        gBootNowChoice = static_cast<uint16_t>(gBootNowList[selection].entryIndex);
    }
    gBootFlowRequest = BOOT_FLOW_NORMAL;
    WriteBootFlow(BOOT_FLOW_NORMAL);
}

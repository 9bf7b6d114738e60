#include "engine/boot/options/boot_options.h"

#include <algorithm>

#include "engine/boot/boot_flow.h"
#include "engine/boot/boot_ui_services.h"
#include "engine/boot/options/bbs_table.h"
#include "engine/boot/options/boot_menu.h"
#include "engine/boot/options/drive_names.h"
#include "engine/boot/options/legacy_groups.h"
#include "engine/boot/post/post_keys.h"
#include "engine/core/hii_strings.h"
#include "engine/core/variable_cache.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/load_option.h"
#include "platform/runtime/print.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/boot_variables.h"
#include "platform/uefi/private/variable_indexes.h"
#include "resources/string_ids.h"

std::vector<BOOT_OPTION_ENTRY> gBootOptions;
std::vector<BOOT_OPTION_ENTRY> gDriverOptions;
uint16_t gDisabledOrderMarker = 0xFFFF;
uint16_t gDisabledDriverOrderMarker = 0xFFFF;

namespace {

using OptionTable = std::vector<BOOT_OPTION_ENTRY>;

constexpr char16_t kBoot[] = u"Boot";
constexpr char16_t kDriver[] = u"Driver";

OptionTable gDeletedBootOptions;
OptionTable gDeletedDriverOptions;
// False when the store could not be listed: the tables then hold only the options that the orders name.
bool gTablesAreWhole = true;

BOOT_OPTION_ENTRY* Find(OptionTable& table, uint16_t number) {
    const auto found = std::ranges::find(table, number, &BOOT_OPTION_ENTRY::number);
    return found == table.end() ? nullptr : &*found;
}

// The entry for a stored option; nothing when memory ran short on the way.
std::optional<BOOT_OPTION_ENTRY> CopyOption(uint16_t number, const LoadOption& option) {
    BOOT_OPTION_ENTRY entry{.number = number, .attributes = option.attributes};
    if (!TryAppend(entry.name, std::u16string_view(option.description)) ||
        !TryReserve(entry.filePathList, option.path.size()) || !TryReserve(entry.optionalData, option.data.size())) {
        return std::nullopt;
    }
    entry.filePathList.assign(option.path.begin(), option.path.end());
    entry.optionalData.assign(option.data.begin(), option.data.end());
    return entry;
}

// An option that could not be read or copied is left out for this boot, and the table counts as partial, so that
// no order loses it and nothing rewrites it.
OptionTable ReadOptions(std::span<const LoadOptionVariable> variables) {
    OptionTable table;
    for (const auto& [number, name] : variables) {
        const std::optional<PoolBuffer> stored = TryReadVariable(name.c_str(), EFI_GLOBAL_VARIABLE);
        const ParsedLoadOption parsed = stored ? ParseLoadOption(stored->Bytes()) : ParsedLoadOption{};
        if (!stored || parsed.outOfMemory) {
            gTablesAreWhole = false;
            continue;
        }
        if (!parsed.option) continue;
        std::optional<BOOT_OPTION_ENTRY> entry = CopyOption(number, *parsed.option);
        if (!entry || !TryAppend(table, std::move(*entry))) gTablesAreWhole = false;
    }
    return table;
}

void AppendDriveSize(BOOT_OPTION_ENTRY& option) {
    const std::u16string suffix = DriveSizeSuffix(option.Path());
    if (suffix.empty()) return;
    TrimTrailingSpaces(option.name);
    option.name += suffix;
}

// The options that the order names, for when the store cannot be listed: enough to boot and to reorder them, but an
// option that the order does not name stays out of sight.
std::vector<LoadOptionVariable> OptionsInOrder(const char16_t* prefix, const char16_t* orderName) {
    std::vector<LoadOptionVariable> options;
    const std::optional<std::vector<uint16_t>> order = ReadVariableAsArray<uint16_t>(orderName, EFI_GLOBAL_VARIABLE);
    LoadOptionNames names(prefix);
    for (const uint16_t number : order.value_or(std::vector<uint16_t>())) {
        if (std::ranges::count(options, number, &LoadOptionVariable::number) != 0) continue;
        std::optional<std::u16string> name = names.Of(number);
        if (name && !TryAppend(options, LoadOptionVariable{number, std::move(*name)})) break;
    }
    std::ranges::sort(options, {}, &LoadOptionVariable::number);
    return options;
}

std::vector<LoadOptionVariable> ListOptions(const char16_t* prefix, const char16_t* orderName) {
    std::optional<std::vector<LoadOptionVariable>> options = ListLoadOptions(prefix);
    if (options) return std::move(*options);
    gTablesAreWhole = false;
    return OptionsInOrder(prefix, orderName);
}

uint16_t HighestUnusedNumber(OptionTable& table) {
    uint16_t number = 0xFFFF;
    while (Find(table, number)) --number;
    return number;
}

// The active options as the variable lists them, the active ones that it lacks, then the inactive ones.
void NormalizeOrder(const char16_t* orderName, OptionTable& table) {
    // A table that lacks options would drop them from the order.
    if (!gTablesAreWhole) return;
    // Nor may an order that could not be read be rebuilt from the table alone.
    const std::optional<std::vector<uint16_t>> stored = ReadVariableAsArray<uint16_t>(orderName, EFI_GLOBAL_VARIABLE);
    if (!stored) return;
    std::vector<uint16_t> order;
    const auto list = [&order](const BOOT_OPTION_ENTRY* option, bool active) {
        if (option && option->IsActive() == active && std::ranges::count(order, option->number) == 0) {
            order.push_back(option->number);
        }
    };
    for (const uint16_t number : *stored) {
        list(Find(table, number), true);
    }
    for (const BOOT_OPTION_ENTRY& option : table) list(&option, true);
    for (const BOOT_OPTION_ENTRY& option : table) list(&option, false);
    WriteVariable(orderName, EFI_GLOBAL_VARIABLE, kVariableNvBsRt, BytesOfRange(order));
}

// The cache may hold an order from before the enumeration, also when nothing is stored any more.
void ReloadOrder(uint32_t variableIndex) {
    if (variableIndex < gVariableCache.size()) gVariableCache[variableIndex].Clear();
    RefreshVariable(variableIndex);
}

void PublishCount(const char16_t* name, const EFI_GUID& vendor, size_t count) {
    WriteVariableAs(name, vendor, kVariableBs, static_cast<uint16_t>(count));
}

void NormalizeBootOrder() {
    NormalizeOrder(u"BootOrder", gBootOptions);
    BuildLegacyGroups();
    ReloadOrder(kBootOrderVariable);
    ReloadOrder(kLegacyOrderVariable);
    PublishCount(u"BootManager", DisabledDevsGuid, gBootOptions.size());
    PublishCount(u"BootNowCount", BootNowCountGuid, CountBootMenuEntries());
}

void NormalizeDriverOrder() {
    NormalizeOrder(u"DriverOrder", gDriverOptions);
    PublishCount(u"DriverManager", DriverManagerGuid, gDriverOptions.size());
    ReloadOrder(kDriverOrderVariable);
}

// Keeps gCurrentLegacyGroup on its option while the table's entries move.
class LegacyGroupKeeper {
public:
    LegacyGroupKeeper() {
        if (gCurrentLegacyGroup) number_ = gCurrentLegacyGroup->number;
    }
    ~LegacyGroupKeeper() { gCurrentLegacyGroup = number_ ? FindBootOption(*number_) : nullptr; }

private:
    std::optional<uint16_t> number_;
};

// A disabled option is not named in the edited order: it takes one of the disabled positions with it.
void RemoveFromEditedOrder(uint32_t variableIndex, uint16_t number, uint16_t marker) {
    if (variableIndex >= gVariableCache.size()) return;
    std::vector<uint16_t> order = OrderEntries(gVariableCache[variableIndex].Bytes());
    auto slot = std::ranges::find(order, number);
    if (slot == order.end()) slot = std::ranges::find(order, marker);
    if (slot == order.end()) return;
    order.erase(slot);
    gVariableCache[variableIndex].Assign(BytesOfRange(order));
}

EFI_STATUS MoveToDeleted(OptionTable& table, OptionTable& deleted, uint16_t number) {
    BOOT_OPTION_ENTRY* option = Find(table, number);
    if (!option) return EFI_NOT_FOUND;
    if (option->IsLegacy()) return EFI_UNSUPPORTED;
    const LegacyGroupKeeper keeper;
    deleted.push_back(std::move(*option));
    table.erase(table.begin() + (option - table.data()));
    return EFI_SUCCESS;
}

EFI_STATUS WriteEditedCount(uint32_t variableIndex, size_t count) {
    const auto value = static_cast<uint16_t>(count);
    return WriteQuestionValue(variableIndex, 0, sizeof(value), &value);
}

EFI_STATUS ReportDeletion(EFI_STRING_ID message) {
    uint8_t selection = 0;
    return gBootUiServices.ShowMessageBox(SetupText(STR_SUCCESS).c_str(), SetupText(message).c_str(), MSGBOX_TYPE_OK,
                                          &selection);
}

void Restore(OptionTable& table, OptionTable& deleted) {
    for (BOOT_OPTION_ENTRY& option : deleted) {
        table.insert(std::ranges::upper_bound(table, option.number, {}, &BOOT_OPTION_ENTRY::number), std::move(option));
    }
    deleted.clear();
}

EFI_STATUS Commit(const char16_t* prefix, OptionTable& deleted) {
    EFI_STATUS result = EFI_SUCCESS;
    for (const BOOT_OPTION_ENTRY& option : std::exchange(deleted, {})) {
        const std::optional<std::u16string> name = LoadOptionVariableName(prefix, option.number);
        const EFI_STATUS status = name ? DeleteVariable(name->c_str(), EFI_GLOBAL_VARIABLE) : EFI_OUT_OF_RESOURCES;
        if (status != EFI_NOT_FOUND && !EFI_ERROR(result)) result = status;
    }
    return result;
}

}  // namespace

bool BOOT_OPTION_ENTRY::IsActive() const { return (attributes & LOAD_OPTION_ACTIVE) != 0; }

bool BOOT_OPTION_ENTRY::IsHidden() const { return (attributes & LOAD_OPTION_HIDDEN) != 0; }

bool BOOT_OPTION_ENTRY::IsLegacy() const { return IsBbsDevicePath(Path()); }

uint16_t BOOT_OPTION_ENTRY::BbsDeviceType() const {
    return ByteReader(filePathList).Read<BBS_BBS_DEVICE_PATH>().DeviceType;
}

EFI_STATUS EnumerateBootOptions() {
    gCurrentLegacyGroup = nullptr;
    gDeletedBootOptions.clear();
    gDeletedDriverOptions.clear();
    gTablesAreWhole = true;

    // The platform's own boot is the fast one: it needs only the first option, and must leave the orders alone.
    const bool firstOnly = ReadBootFlow() == BOOT_FLOW_PLATFORM_BOOT;
    if (firstOnly) {
        const std::vector<uint16_t> order =
            ReadVariableAsArray<uint16_t>(u"BootOrder", EFI_GLOBAL_VARIABLE).value_or(std::vector<uint16_t>());
        std::vector<LoadOptionVariable> first;
        if (!order.empty()) {
            first.push_back(
                {order.front(),
                 LoadOptionVariableName(kBoot, order.front()).value_or(BootOptionVariableName(order.front()))});
        }
        gBootOptions = ReadOptions(first);
        gDriverOptions.clear();
    } else {
        gBootOptions = ReadOptions(ListOptions(kBoot, u"BootOrder"));
        gDriverOptions = ReadOptions(ListOptions(kDriver, u"DriverOrder"));
        LoadHotKeys();
    }
    std::ranges::for_each(gBootOptions, AppendDriveSize);
    gDisabledOrderMarker = HighestUnusedNumber(gBootOptions);
    gDisabledDriverOrderMarker = HighestUnusedNumber(gDriverOptions);
    if (!firstOnly) {
        NormalizeBootOrder();
        NormalizeDriverOrder();
    }
    return EFI_SUCCESS;
}

bool OptionTablesAreWhole() { return gTablesAreWhole; }

BOOT_OPTION_ENTRY* FindBootOption(uint16_t number) { return Find(gBootOptions, number); }

BOOT_OPTION_ENTRY* FindDriverOption(uint16_t number) { return Find(gDriverOptions, number); }

std::u16string GetBootOptionName(const BOOT_OPTION_ENTRY& option) {
    return option.IsLegacy() ? LegacyGroupDisplayName(option) : option.name;
}

EFI_STATUS DeleteBootOption(uint16_t number) {
    EFI_STATUS status = MoveToDeleted(gBootOptions, gDeletedBootOptions, number);
    if (EFI_ERROR(status)) return status;
    RemoveFromEditedOrder(kBootOrderVariable, number, gDisabledOrderMarker);
    WriteEditedCount(kBootOptionCountVariable, gBootOptions.size());
    status = WriteEditedCount(kBootMenuCountVariable, CountBootMenuEntries());
    return EFI_ERROR(status) ? status : ReportDeletion(STR_BOOT_OPTION_DELETED);
}

void DeleteDriverOption(uint16_t number) {
    if (EFI_ERROR(MoveToDeleted(gDriverOptions, gDeletedDriverOptions, number))) return;
    RemoveFromEditedOrder(kDriverOrderVariable, number, gDisabledDriverOrderMarker);
    if (!EFI_ERROR(WriteEditedCount(kDriverOptionCountVariable, gDriverOptions.size()))) {
        ReportDeletion(STR_DRIVER_DELETED);
    }
}

void RestoreDeletedOptions() {
    const LegacyGroupKeeper keeper;
    Restore(gBootOptions, gDeletedBootOptions);
    Restore(gDriverOptions, gDeletedDriverOptions);
}

EFI_STATUS CommitDeletedOptions() {
    const EFI_STATUS bootStatus = Commit(kBoot, gDeletedBootOptions);
    const EFI_STATUS driverStatus = Commit(kDriver, gDeletedDriverOptions);
    return EFI_ERROR(bootStatus) ? bootStatus : driverStatus;
}

std::vector<uint16_t> OrderEntries(std::span<const uint8_t> value) {
    std::vector<uint16_t> entries(value.size() / sizeof(uint16_t));
    ByteReader in(value);
    for (uint16_t& entry : entries) entry = in.U16();
    return entries;
}

#include "engine/boot/options/order_save.h"

#include <algorithm>

#include "engine/boot/options/legacy_groups.h"
#include "engine/core/conditions.h"
#include "engine/core/defaults.h"
#include "engine/core/hooks.h"
#include "engine/core/save.h"
#include "engine/core/setup_image.h"
#include "engine/core/setup_tables.h"
#include "engine/core/variable_cache.h"
#include "platform/runtime/load_option.h"
#include "platform/runtime/print.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/variable_indexes.h"

namespace {

// Collects the first failure of writes that do not depend on each other.
struct FirstFailure {
    EFI_STATUS status = EFI_SUCCESS;

    void operator+=(EFI_STATUS next) {
        if (!EFI_ERROR(status) && EFI_ERROR(next)) status = next;
    }
};

bool Contains(std::span<const uint16_t> order, uint16_t number) { return std::ranges::count(order, number) != 0; }

EFI_STATUS StoreAttributes(const char16_t* prefix, const BOOT_OPTION_ENTRY& option) {
    const std::optional<std::u16string> name = LoadOptionVariableName(prefix, option.number);
    if (!name) return EFI_OUT_OF_RESOURCES;
    std::optional<PoolBuffer> stored = TryReadVariable(name->c_str(), EFI_GLOBAL_VARIABLE);
    // An option that was read at power-on and cannot be read now keeps its state, which the save must not hide.
    if (!stored) return EFI_DEVICE_ERROR;
    uint32_t* attributes = stored->As<uint32_t>();
    if (!attributes || *attributes == option.attributes) return EFI_SUCCESS;
    *attributes = option.attributes;
    return WriteVariable(name->c_str(), EFI_GLOBAL_VARIABLE, kVariableNvBsRt, stored->Bytes());
}

// Every option once. The disabled positions go to the inactive options, then to any others that are not listed.
std::vector<uint16_t> CompleteOrder(std::span<const uint16_t> edited, std::span<const BOOT_OPTION_ENTRY> table,
                                    uint16_t marker) {
    std::vector<uint16_t> unlisted;
    for (const bool hidden : {false, true}) {
        for (const BOOT_OPTION_ENTRY& option : table) {
            if (option.IsHidden() == hidden && !Contains(edited, option.number)) unlisted.push_back(option.number);
        }
    }
    std::vector<uint16_t> order;
    auto spare = unlisted.begin();
    for (const uint16_t entry : edited) {
        if (entry == marker && spare != unlisted.end()) {
            order.push_back(*spare++);
        } else if (std::ranges::count(table, entry, &BOOT_OPTION_ENTRY::number) != 0 && !Contains(order, entry)) {
            order.push_back(entry);
        }
    }
    order.insert(order.end(), spare, unlisted.end());
    return order;
}

// The stored order with the options of the table in their edited order, each in a place that one of them held: an
// option that this boot could not read keeps its own place.
std::vector<uint16_t> KeepUnreadOptionsInPlace(std::span<const uint16_t> stored, std::span<const uint16_t> edited) {
    std::vector<uint16_t> order;
    auto next = edited.begin();
    for (const uint16_t entry : stored) {
        if (Contains(edited, entry)) {
            if (next != edited.end()) order.push_back(*next++);
        } else if (!Contains(order, entry)) {
            order.push_back(entry);
        }
    }
    order.insert(order.end(), next, edited.end());
    return order;
}

EFI_STATUS SaveOrder(const char16_t* prefix, std::span<BOOT_OPTION_ENTRY> table, uint32_t variableIndex,
                     uint16_t marker) {
    const std::vector<uint16_t> edited = OrderEntries(gVariableCache[variableIndex].Bytes());
    // A value that could not be loaded is not the user's wish to disable everything, and an order whose options
    // were never read must not be emptied.
    if (edited.empty() != table.empty()) return EFI_SUCCESS;

    FirstFailure result;
    for (BOOT_OPTION_ENTRY& option : table) {
        if (option.IsHidden()) continue;
        option.attributes &= ~LOAD_OPTION_ACTIVE;
        if (Contains(edited, option.number)) option.attributes |= LOAD_OPTION_ACTIVE;
        result += StoreAttributes(prefix, option);
    }

    std::vector<uint16_t> order = CompleteOrder(edited, table, marker);
    const std::u16string name = Format(u"%sOrder", prefix);
    const std::optional<std::vector<uint16_t>> stored =
        ReadVariableAsArray<uint16_t>(name.c_str(), EFI_GLOBAL_VARIABLE);
    // Options that a table without the whole store lacks keep their places; without the stored order their places
    // are unknown, and the order is not written.
    if (!OptionTablesAreWhole()) {
        if (!stored) {
            result += EFI_OUT_OF_RESOURCES;
            return result.status;
        }
        order = KeepUnreadOptionsInPlace(*stored, order);
    }
    if (!stored || order != *stored) {
        if (variableIndex == kBootOrderVariable) SignalProtocolEvent(BootOrderChangedEventGuid);
        result += WriteVariable(name.c_str(), EFI_GLOBAL_VARIABLE, kVariableNvBsRt, BytesOfRange(order));
    }
    return result.status;
}

// To another driver a configuration is a command: one adds a boot option every time it is sent its unchanged form.
// So a driver's varstore is sent only when one of its questions changed, or its value did; one whose package is gone
// and that nobody edited has nothing to send.
bool IsUntouchedDriverStore(uint32_t index, const std::vector<uint8_t>& value) {
    const VARIABLE_INFO* variable = VariableAt(index);
    if (variable == nullptr || index < gCompiledVariableList.size() || IsDirectVariable(index, *variable)) return false;
    if ((variable->flags & VARIABLE_FLAG_EDITED) != 0) return false;
    return variable->hiiHandle == nullptr || ReadSetupVariable(index) == value;
}

// A write that did not happen is a failure, whoever refused it, unless storage already holds the value.
EFI_STATUS SaveCachedVariable(uint32_t index) {
    const std::vector<uint8_t> value = GetCachedVariable(index);
    // An empty copy of a value that the cache holds means that memory ran short, which is no save.
    if (value.empty())
        return index < gVariableCache.size() && !gVariableCache[index].Bytes().empty() ? EFI_OUT_OF_RESOURCES
                                                                                       : EFI_SUCCESS;
    if (IsUntouchedDriverStore(index, value)) return EFI_SUCCESS;
    // Its questions could not be edited; what the cache holds there is a default, not the driver's value.
    if (IsUnreadableVariable(index) && VariableAt(index)->hiiHandle != nullptr) return EFI_SUCCESS;
    const EFI_STATUS status = WriteSetupVariable(index, value);
    if (!EFI_ERROR(status)) return status;
    if (ReadSetupVariable(index) == value) return EFI_SUCCESS;
    // An edit of a form set that its driver took away is lost: said once, it must not refuse every later save.
    VARIABLE_INFO& variable = *VariableAt(index);
    if (variable.hiiHandle == nullptr) variable.flags &= ~VARIABLE_FLAG_EDITED;
    return status;
}

EFI_STATUS SaveVariable(uint32_t index) {
    // A setting that could not be read was offered for no change; what the cache holds for it is a default.
    const VARIABLE_INFO* variable = VariableAt(index);
    if (variable != nullptr && IsDirectVariable(index, *variable) && IsUnreadableVariable(index)) return EFI_SUCCESS;
    switch (index) {
    case kBootOrderVariable: return SaveOrder(u"Boot", gBootOptions, index, gDisabledOrderMarker);
    case kDriverOrderVariable: return SaveOrder(u"Driver", gDriverOptions, index, gDisabledDriverOrderMarker);
    case kLegacyOrderVariable: return SaveLegacyDevOrder(gVariableCache[index]);
    default: return SaveCachedVariable(index);
    }
}

void RaiseChangeFlag() {
    constexpr uint16_t kChanged = 1;
    if (const std::optional<uint32_t> index = FindChangeFlagVariable()) {
        WriteQuestionValue(*index, 0, sizeof(kChanged), &kChanged);
    }
}

}  // namespace

EFI_STATUS WriteAllSetupVariables() {
    SignalProtocolEvent(SaveStartEventGuid);
    if (gResetRequired) RaiseChangeFlag();

    FirstFailure result;
    for (uint32_t index = 0; index < VariableCount() && index < gVariableCache.size(); ++index) {
        result += SaveVariable(index);
    }
    // After the orders: should the power fail in between, no order names an option that is gone.
    result += CommitDeletedOptions();
    // The defaults of a setting that could not be read were never taken, so they are not stored.
    if (gDefaultsPassedOver) result += EFI_NOT_READY;

    KeepStoredLanguage();
    CallHook(HOOK_AFTER_SAVE);
    SignalProtocolEvent(SaveChangesEventGuid);
    return result.status;
}

bool SaveBootDriverOrder() { return !CheckNoSubmitIf() && !EFI_ERROR(WriteAllSetupVariables()); }

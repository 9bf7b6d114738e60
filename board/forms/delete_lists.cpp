#include "board/forms/delete_lists.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "board/forms/form_data.h"
#include "board/forms/form_packages.h"
#include "board/forms/form_storage.h"
#include "board/forms/form_symbols.h"
#include "platform/runtime/load_option.h"
#include "platform/runtime/print.h"
#include "platform/runtime/variables.h"

namespace {

struct DeleteList {
    const char16_t* optionName;
    const FormVariable* order;
    const FormVariable* state;
    std::span<const OptionSlot> slots;
    std::vector<uint16_t> numbers;  // The option in each used slot.
};

constinit DeleteList gBootList = {
    u"Boot%04X", &forms::kBootOrder, &forms::kDeleteBootList, forms::SLOTS_BOOT_OPTION_TO_DELETE, {}};
constinit DeleteList gDriverList = {
    u"Driver%04X", &forms::kDriverOrder, &forms::kDeleteDriverList, forms::SLOTS_DRIVER_OPTION_TO_DELETE, {}};

// Nothing for an option that is malformed, that memory is too short to read, or that stands for a group of legacy
// devices and so cannot be deleted.
std::optional<std::u16string> DeletableOptionName(const std::u16string& variableName) {
    const PoolBuffer stored = ReadVariable(variableName.c_str(), EFI_GLOBAL_VARIABLE);
    ParsedLoadOption parsed = ParseLoadOption(stored.Bytes());
    if (!parsed.option || parsed.option->Path()->Type == BBS_DEVICE_PATH) return std::nullopt;
    return std::move(parsed.option->description);
}

void FillSlots(DeleteList& list, std::span<uint8_t> packageList) {
    list.numbers.clear();
    // Without the order the slots stay unused.
    const std::optional<std::vector<uint16_t>> order =
        ReadVariableAsArray<uint16_t>(list.order->name, list.order->guid);
    if (!order) return;
    for (const uint16_t number : *order) {
        if (list.numbers.size() == list.slots.size()) break;
        const std::optional<std::u16string> name = DeletableOptionName(Format(list.optionName, number));
        if (!name || number == kNothingToDelete) continue;
        const OptionSlot& slot = list.slots[list.numbers.size()];
        std::memcpy(&packageList[slot.valueOffset], &number, sizeof(number));
        SetFormText(slot.text, *name);
        list.numbers.push_back(number);
    }
}

void MarkUsedSlots(const DeleteList& list) {
    DELETE_LIST state{};
    state.choice = kNothingToDelete;
    state.usedSlots = static_cast<uint32_t>((uint64_t{1} << list.numbers.size()) - 1);
    StoreValue(*list.state, BytesOf(state));
}

}  // namespace

void FillDeleteLists() {
    std::vector<uint8_t> packageList(std::begin(forms::kFormPackageList), std::end(forms::kFormPackageList));
    FillSlots(gBootList, packageList);
    FillSlots(gDriverList, packageList);
    // With no slot used the package is the one published at start, and setup would only take it in again.
    const bool filled = !gBootList.numbers.empty() || !gDriverList.numbers.empty();
    // Without their numbers the slots would delete the wrong options, so they stay unused.
    if (filled && EFI_ERROR(ReplaceFormPackage(packageList))) return;
    MarkUsedSlots(gBootList);
    MarkUsedSlots(gDriverList);
}

void UnlistLoadOption(LoadOptionKind kind, uint16_t number) {
    const DeleteList& list = kind == LoadOptionKind::Boot ? gBootList : gDriverList;
    const auto listed = std::ranges::find(list.numbers, number);
    auto* state = EditedValueAs<DELETE_LIST>(*list.state);
    if (state && listed != list.numbers.end()) state->usedSlots &= ~(uint32_t{1} << (listed - list.numbers.begin()));
}

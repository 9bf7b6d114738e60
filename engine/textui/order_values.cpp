#include "engine/textui/order_values.h"

#include <algorithm>

#include "engine/boot/options/boot_options.h"
#include "engine/core/variable_cache.h"
#include "platform/runtime/byte_reader.h"
#include "platform/uefi/private/variable_indexes.h"

namespace {

std::vector<uint8_t> UpdateOrderValue(uint32_t variableIndex, size_t count, uint16_t disabled,
                                      std::span<const uint16_t> entries, size_t offset) {
    std::vector<uint16_t> order = OrderEntries(GetCachedVariable(variableIndex));
    order.resize(count, disabled);
    for (size_t entry = 0; entry < entries.size(); ++entry)
        ChangeOrderEntry(order, offset / sizeof(uint16_t) + entry, entries[entry], disabled);
    const std::span<const uint8_t> bytes = BytesOfRange(order);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

void ChangeOrderEntry(std::span<uint16_t> order, size_t position, uint16_t entry, uint16_t disabled) {
    if (position >= order.size() || order[position] == entry) return;
    const auto slot = order.begin() + position;
    if (entry == disabled) {
        std::rotate(slot, slot + 1, order.end());
        order.back() = disabled;
        return;
    }

    const auto listed = std::ranges::find(order, entry);
    const auto target = *slot == disabled ? std::ranges::find(order, disabled) : slot;
    if (listed == order.end()) {
        *target = entry;
    } else if (*target == disabled && listed < target) {
        std::rotate(listed, listed + 1, target);
    } else {
        std::iter_swap(listed, target);
    }
}

std::vector<uint8_t> UpdateBootOrderValue(std::span<const uint16_t> entries, size_t offset) {
    return UpdateOrderValue(kBootOrderVariable, gBootOptions.size(), gDisabledOrderMarker, entries, offset);
}

std::vector<uint8_t> UpdateDriverOrderValue(std::span<const uint16_t> entries, size_t offset) {
    return UpdateOrderValue(kDriverOrderVariable, gDriverOptions.size(), gDisabledDriverOrderMarker, entries, offset);
}

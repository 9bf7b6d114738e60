#include "engine/core/variable_cache.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "engine/boot/boot_flow.h"
#include "engine/boot/options/legacy_groups.h"
#include "engine/core/hii_strings.h"
#include "engine/core/setup_image.h"
#include "engine/core/setup_tables.h"
#include "engine/core/values/config_strings.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/variables.h"

VariableCache gVariableCache;
VariableCache gFailSafeDefaults;
VariableCache gOptimizedDefaults;

bool gValuesChanged = false;
bool gResetRequired = false;
bool gChangesSaved = false;
bool gDefaultsPassedOver = false;

namespace {

struct IndexRange {
    uint32_t first;
    uint32_t last;
};

constexpr IndexRange kDirectVariables[] = {{1, 15}, {22, 25}, {47, 54}};

VariableCache gNvramSnapshot;

// Values read while a StoredReadReuse lives, each kept for one more read. Empty when none lives.
std::vector<std::optional<std::vector<uint8_t>>> gKeptReads;
bool gReusingReads = false;

// A driver that holds nothing yet says so with NOT_FOUND, and its questions start from their defaults. Any other
// failure leaves the stored value unknown: a default shown or saved in its place would pass for the driver's own.
// A shortage of our own memory tells nothing of the driver and leaves the mark as it was.
void NoteDriverAnswer(VARIABLE_INFO& variable, EFI_STATUS status) {
    if (status == EFI_OUT_OF_RESOURCES) return;
    if (!EFI_ERROR(status) || status == EFI_NOT_FOUND) {
        variable.flags &= ~VARIABLE_FLAG_UNREADABLE;
    } else {
        variable.flags |= VARIABLE_FLAG_UNREADABLE;
    }
}

// Nothing when the driver failed to give its value, or memory ran short.
void NoteStoredAnswer(VARIABLE_INFO& variable, bool read) {
    if (read) {
        variable.flags &= ~VARIABLE_FLAG_UNREADABLE;
    } else {
        variable.flags |= VARIABLE_FLAG_UNREADABLE;
    }
}

std::optional<std::vector<uint8_t>> ReadRoutedVariable(uint32_t variableIndex, VARIABLE_INFO& variable) {
    std::vector<uint8_t> value;
    const EFI_STATUS status = ReadVarStoreConfig(variableIndex, 0, variable.size, value);
    NoteDriverAnswer(variable, status);
    if (EFI_ERROR(status) && status != EFI_NOT_FOUND) return std::nullopt;
    return value;
}

std::optional<std::vector<uint8_t>> TakeKeptRead(uint32_t variableIndex) {
    if (!gReusingReads || variableIndex >= gKeptReads.size()) return std::nullopt;
    return std::exchange(gKeptReads[variableIndex], std::nullopt);
}

// Only a value that was read is kept, an absent one too: a failed read is tried again. Without memory to keep it, so is
// this one.
void KeepRead(uint32_t variableIndex, const std::optional<std::vector<uint8_t>>& value) {
    if (!gReusingReads || variableIndex >= gKeptReads.size() || !value) return;
    std::vector<uint8_t> kept;
    if (!TryReserve(kept, value->size())) return;
    kept.assign(value->begin(), value->end());
    gKeptReads[variableIndex] = std::move(kept);
}

void ForgetKeptRead(uint32_t variableIndex) {
    if (variableIndex < gKeptReads.size()) gKeptReads[variableIndex].reset();
}

// Setup shows an inactive option as "Disabled" in its place of the order.
void MarkInactiveOptions(std::span<uint8_t> order, BOOT_OPTION_ENTRY* (*findOption)(uint16_t), uint16_t marker) {
    for (; order.size() >= sizeof marker; order = order.subspan(sizeof marker)) {
        const BOOT_OPTION_ENTRY* option = findOption(ByteReader(order).U16());
        if (option != nullptr && !option->IsActive() && !option->IsHidden())
            std::memcpy(order.data(), &marker, sizeof marker);
    }
}

void MarkDisabledDevices(std::span<uint8_t> order) {
    for (auto& [offset, group] : WalkLegacyGroups(order).groups) {
        for (uint16_t& device : group.devices) {
            if (!LEGACY_DEV_ORDER_GROUP::IsEnabled(device)) device = gDisabledOrderMarker;
        }
        group.Write(order, offset);
    }
}

void MarkDisabledEntries(uint32_t variableIndex, std::span<uint8_t> value) {
    if (variableIndex == kBootOrderVariable) MarkInactiveOptions(value, FindBootOption, gDisabledOrderMarker);
    if (variableIndex == kDriverOrderVariable) MarkInactiveOptions(value, FindDriverOption, gDisabledDriverOrderMarker);
    if (variableIndex == kLegacyOrderVariable) MarkDisabledDevices(value);
}

// `whole`: a variable that could not be read fails the snapshot, rather than count as one that is not stored.
EFI_STATUS ReadSnapshot(bool whole) {
    VariableCache snapshot;
    if (!TryResize(snapshot, VariableCount())) return EFI_OUT_OF_RESOURCES;
    for (uint32_t index = 0; index < snapshot.size(); ++index) {
        const std::optional<std::vector<uint8_t>> stored = TryReadSetupVariable(index);
        if (!stored && whole) return EFI_OUT_OF_RESOURCES;
        if (stored && !snapshot[index].Assign(*stored)) return EFI_OUT_OF_RESOURCES;
    }
    gNvramSnapshot = std::move(snapshot);
    return EFI_SUCCESS;
}

// The count changes while a snapshot is kept, and going back to the snapshot must not undo that. Without a working
// cache the count is read where every question is read then.
void KeepDynamicPageCount() {
    constexpr uint32_t kIndex = kDynamicPageCountVariable;
    const VariableCache& source = gVariableCache.empty() ? gOptimizedDefaults : gVariableCache;
    if (kIndex >= gNvramSnapshot.size() || kIndex >= source.size()) return;
    const std::span<const uint8_t> current = source[kIndex].Bytes();
    const std::span<uint8_t> kept = gNvramSnapshot[kIndex].Bytes();
    std::copy_n(current.begin(), std::min({current.size(), kept.size(), sizeof(uint16_t)}), kept.begin());
}

bool IsInFixedRange(uint32_t variableIndex) {
    return std::ranges::any_of(kDirectVariables, [variableIndex](IndexRange range) {
        return variableIndex >= range.first && variableIndex <= range.last;
    });
}

// A stored value of another size than the definition keeps what the two have in common; the defaults fill the rest.
std::vector<uint8_t> FitToDefinition(uint32_t variableIndex, std::span<const uint8_t> stored) {
    const size_t defined = VariableAt(variableIndex)->size;
    std::vector<uint8_t> value(defined);
    if (variableIndex < gOptimizedDefaults.size() && gOptimizedDefaults[variableIndex].Bytes().size() == defined) {
        std::ranges::copy(gOptimizedDefaults[variableIndex].Bytes(), value.begin());
    }
    std::copy_n(stored.begin(), std::min(defined, stored.size()), value.begin());
    return value;
}

// `fitted`: the stored variable is shorter or longer than its definition, and what is missing comes from the defaults.
std::optional<std::vector<uint8_t>> ReadDirectVariable(uint32_t variableIndex, VARIABLE_INFO& variable, bool& fitted) {
    uint32_t attributes = 0;
    const std::optional<PoolBuffer> stored = TryReadVariable(variable.name, variable.guid, &attributes, variable.size);
    // As for a driver's store: a default shown or saved in place of a setting that could not be read would pass for it.
    NoteStoredAnswer(variable, stored.has_value());
    if (!stored) return std::nullopt;
    // A variable can only be written with the attributes that it has.
    if (!stored->empty()) variable.attributes = attributes;
    fitted = !stored->empty() && HasDefinedSize(variableIndex, variable) && stored->size() != variable.size;
    if (fitted) return FitToDefinition(variableIndex, stored->Bytes());
    std::vector<uint8_t> value;
    if (!TryReserve(value, stored->size())) return std::nullopt;
    value.assign(stored->begin(), stored->end());
    return value;
}

}  // namespace

VARIABLE_CACHE_ENTRY::VARIABLE_CACHE_ENTRY(VARIABLE_CACHE_ENTRY&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

VARIABLE_CACHE_ENTRY& VARIABLE_CACHE_ENTRY::operator=(VARIABLE_CACHE_ENTRY other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    return *this;
}

bool VARIABLE_CACHE_ENTRY::Assign(std::span<const uint8_t> bytes) {
    // In place when it can be, since other drivers hold pointers into the working cache.
    if (bytes.size() == size_) {
        if (size_ != 0) std::memmove(data_, bytes.data(), size_);
        return true;
    }
    PoolBuffer copy = PoolBuffer::Copy(bytes);
    if (copy.size() != bytes.size()) return false;
    Clear();
    size_ = copy.size();
    data_ = copy.Release();
    return true;
}

bool VARIABLE_CACHE_ENTRY::Resize(size_t size) {
    PoolBuffer resized = PoolBuffer::Allocate(size);
    if (resized.size() != size) return false;
    std::copy_n(data_, std::min<size_t>(size, size_), resized.begin());
    Clear();
    size_ = size;
    data_ = resized.Release();
    return true;
}

void VARIABLE_CACHE_ENTRY::Clear() {
    PoolFree(std::exchange(data_, nullptr));
    size_ = 0;
}

EFI_STATUS LoadVariableCache(const VariableCache* fallback, bool whole) {
    if (VariableCount() == 0) return EFI_NOT_READY;
    if (!gVariableCache.empty()) FreeNvramSnapshot();
    // A driver that is asked for its values meanwhile must not get the edited ones back from BrowserCallback. They are
    // kept aside, and come back when the new cache cannot be had whole.
    VariableCache previous;
    if (!TryResize(previous, gVariableCache.size())) return EFI_OUT_OF_RESOURCES;
    for (uint32_t index = 0; index < gVariableCache.size(); ++index) {
        if (index != kDynamicPageCountVariable) std::swap(previous[index], gVariableCache[index]);
    }

    gDefaultsPassedOver = false;
    VariableCache cache;
    EFI_STATUS status = NewCacheFromSnapshot(cache, whole);
    if (EFI_ERROR(status)) {
        for (uint32_t index = 0; index < gVariableCache.size(); ++index) {
            if (index != kDynamicPageCountVariable) std::swap(previous[index], gVariableCache[index]);
        }
        return status;
    }
    for (uint32_t index = 0; index < cache.size(); ++index) {
        const bool needsFallback = cache[index].Empty() && fallback != nullptr && index < fallback->size();
        if (needsFallback && !cache[index].Assign((*fallback)[index].Bytes())) status = EFI_OUT_OF_RESOURCES;
        MarkDisabledEntries(index, cache[index].Bytes());
    }
    gVariableCache = std::move(cache);
    return status;
}

EFI_STATUS NewCacheFromSnapshot(VariableCache& cache, bool whole) {
    if (gNvramSnapshot.size() != VariableCount() || gPostState <= POST_STATE_SETUP_ENTERED) {
        if (const EFI_STATUS status = ReadSnapshot(whole); EFI_ERROR(status)) return status;
    }
    KeepDynamicPageCount();

    VariableCache copy;
    if (!TryResize(copy, gNvramSnapshot.size())) return EFI_OUT_OF_RESOURCES;
    for (size_t index = 0; index < copy.size(); ++index) {
        if (!copy[index].Assign(gNvramSnapshot[index].Bytes())) return EFI_OUT_OF_RESOURCES;
    }
    cache = std::move(copy);
    return EFI_SUCCESS;
}

void FreeNvramSnapshot() { gNvramSnapshot = VariableCache(); }

EFI_STATUS ResizeVariableCaches() {
    VariableCache* const caches[] = {&gVariableCache, &gFailSafeDefaults, &gOptimizedDefaults};
    // Room in all of them first: a working cache that grew beside defaults that could not would offer questions whose
    // defaults are missing.
    for (VariableCache* cache : caches) {
        if (!cache->empty() && !TryReserve(*cache, VariableCount())) return EFI_OUT_OF_RESOURCES;
    }
    for (VariableCache* cache : caches) {
        if (!cache->empty()) cache->resize(VariableCount());
    }
    return EFI_SUCCESS;
}

bool IsUnreadableVariable(uint32_t variableIndex) {
    const VARIABLE_INFO* variable = VariableAt(variableIndex);
    return variable != nullptr && (variable->flags & VARIABLE_FLAG_UNREADABLE) != 0;
}

bool IsDirectVariable(uint32_t variableIndex, const VARIABLE_INFO& variable) {
    return (variable.flags & VARIABLE_FLAG_EFI_VARIABLE) != 0 || IsInFixedRange(variableIndex);
}

bool HasDefinedSize(uint32_t variableIndex, const VARIABLE_INFO& variable) {
    return variable.size != 0 && !variable.IsNameValue() && !IsInFixedRange(variableIndex);
}

bool AreAllStoredAtDefinedSize() {
    for (uint32_t index = 0; index < VariableCount(); ++index) {
        if (!IsStoredAtDefinedSize(index)) return false;
    }
    return true;
}

void StoreAtDefinedSize() {
    for (uint32_t index = 0; index < VariableCount(); ++index) {
        if (IsStoredAtDefinedSize(index)) continue;
        const std::vector<uint8_t> value = GetCachedVariable(index);
        if (!value.empty()) WriteSetupVariable(index, value);
    }
}

bool IsStoredAtDefinedSize(uint32_t variableIndex) {
    const VARIABLE_INFO* variable = VariableAt(variableIndex);
    if (variable == nullptr || !IsDirectVariable(variableIndex, *variable) ||
        !HasDefinedSize(variableIndex, *variable) || (variable->flags & VARIABLE_FLAG_CACHE_ONLY) != 0) {
        return true;
    }
    const PoolBuffer stored = ReadVariable(variable->name, variable->guid);
    return stored.empty() || stored.size() == variable->size;
}

// A variable's bytes, empty when memory is short.
static std::vector<uint8_t> CopyOrNothing(std::span<const uint8_t> bytes) {
    std::vector<uint8_t> copy;
    if (TryReserve(copy, bytes.size())) copy.assign(bytes.begin(), bytes.end());
    return copy;
}

std::vector<uint8_t> ReadSetupVariable(uint32_t variableIndex) {
    std::optional<std::vector<uint8_t>> value = TryReadSetupVariable(variableIndex);
    return value ? std::move(*value) : std::vector<uint8_t>();
}

std::optional<std::vector<uint8_t>> TryReadSetupVariable(uint32_t variableIndex) {
    VARIABLE_INFO* variable = VariableAt(variableIndex);
    if (variable == nullptr) return std::vector<uint8_t>();
    if ((variable->flags & VARIABLE_FLAG_CACHE_ONLY) != 0) return GetCachedVariable(variableIndex);

    if (std::optional<std::vector<uint8_t>> kept = TakeKeptRead(variableIndex)) return kept;

    // A store that its driver fails to give is marked as such there, and is neither shown nor saved.
    bool fitted = false;
    std::optional<std::vector<uint8_t>> value = IsDirectVariable(variableIndex, *variable)
                                                    ? ReadDirectVariable(variableIndex, *variable, fitted)
                                                    : ReadRoutedVariable(variableIndex, *variable);
    // A fitted value holds the defaults of its time, and the defaults caches are what the first read builds.
    if (!fitted) KeepRead(variableIndex, value);
    return value;
}

StoredReadReuse::StoredReadReuse() {
    // Without room for the table every read goes to storage, as it would without reuse.
    gReusingReads = TryResize(gKeptReads, VariableCount());
}

StoredReadReuse::~StoredReadReuse() {
    gReusingReads = false;
    gKeptReads = {};
}

EFI_STATUS StoreSetupVariable(uint32_t variableIndex, std::span<const uint8_t> value) {
    const VARIABLE_INFO* variable = VariableAt(variableIndex);
    if (variable == nullptr || value.empty()) return EFI_INVALID_PARAMETER;
    if ((variable->flags & VARIABLE_FLAG_READ_ONLY) != 0) return EFI_SUCCESS;
    ForgetKeptRead(variableIndex);
    if (!IsDirectVariable(variableIndex, *variable)) return WriteVarStoreConfig(variableIndex, value);
    const uint32_t attributes = variable->attributes != 0 ? variable->attributes : kVariableNvBsRt;
    // Cut short, its end would read as settings that are absent, at the next start and ever after.
    if (HasDefinedSize(variableIndex, *variable) && value.size() != variable->size) {
        return WriteVariable(variable->name, variable->guid, attributes, FitToDefinition(variableIndex, value));
    }
    return WriteVariable(variable->name, variable->guid, attributes, value);
}

EFI_STATUS WriteSetupVariable(uint32_t variableIndex, std::span<const uint8_t> value) {
    const EFI_STATUS status = StoreSetupVariable(variableIndex, value);
    if (variableIndex == kLanguageVariable) ForgetPlatformLang();
    if (!EFI_ERROR(status)) RefreshVariable(variableIndex);
    return status;
}

void RefreshCacheEntry(VARIABLE_CACHE_ENTRY& entry, uint32_t variableIndex) {
    const std::vector<uint8_t> stored = ReadSetupVariable(variableIndex);
    if (!stored.empty()) entry.Assign(stored);
}

void RefreshVariable(uint32_t variableIndex) {
    if (gVariableCache.empty() && EFI_ERROR(LoadVariableCache())) return;
    if (variableIndex < gVariableCache.size()) RefreshCacheEntry(gVariableCache[variableIndex], variableIndex);
}

std::vector<uint8_t> GetCachedVariable(uint32_t variableIndex) {
    if (variableIndex >= gVariableCache.size()) return {};
    return CopyOrNothing(gVariableCache[variableIndex].Bytes());
}

std::vector<uint8_t> GetVariableValue(uint32_t variableIndex) {
    std::vector<uint8_t> value = GetCachedVariable(variableIndex);
    return value.empty() ? ReadSetupVariable(variableIndex) : value;
}

std::optional<uint32_t> FindChangeFlagVariable() {
    for (uint32_t index = 0; index < VariableCount(); ++index) {
        if (VariableAt(index)->varStoreId == kChangeFlagVarStoreId) return index;
    }
    return std::nullopt;
}

EFI_STATUS AccessVariableCache(CacheAccess mode, VariableCache& cache, uint32_t variableIndex, size_t offset,
                               size_t size, void* buffer) {
    if (buffer == nullptr || size == 0) return EFI_INVALID_PARAMETER;
    if (mode == CacheAccess::kRead) std::memset(buffer, 0, size);
    if (variableIndex >= VariableCount() || variableIndex >= cache.size()) return EFI_INVALID_PARAMETER;
    if (IsWithoutVarStore(variableIndex, offset)) return EFI_SUCCESS;
    VARIABLE_CACHE_ENTRY& entry = cache[variableIndex];

    if (mode == CacheAccess::kWrite) {
        if (offset + size > entry.Size() && !entry.Resize(offset + size)) return EFI_INVALID_PARAMETER;
        std::memmove(&entry.Bytes()[offset], buffer, size);
        return EFI_SUCCESS;
    }
    if (entry.Empty()) RefreshCacheEntry(entry, variableIndex);
    if (entry.Empty()) return EFI_INVALID_PARAMETER;
    if (offset < entry.Size()) std::memcpy(buffer, &entry.Bytes()[offset], std::min(size, entry.Size() - offset));
    return EFI_SUCCESS;
}

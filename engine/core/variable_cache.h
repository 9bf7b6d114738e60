// The values of the setup variables: the working copy that the user edits, and its way to and from storage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/setup_records.h"
#include "platform/uefi/private/variable_indexes.h"

// One variable's bytes, which it owns. Other drivers see an array of these as {pointer, size} pairs.
struct VARIABLE_CACHE_ENTRY {
    constexpr VARIABLE_CACHE_ENTRY() = default;
    VARIABLE_CACHE_ENTRY(const VARIABLE_CACHE_ENTRY& other) { Assign(other.Bytes()); }
    VARIABLE_CACHE_ENTRY(VARIABLE_CACHE_ENTRY&& other) noexcept;
    VARIABLE_CACHE_ENTRY& operator=(VARIABLE_CACHE_ENTRY other) noexcept;
    ~VARIABLE_CACHE_ENTRY() { Clear(); }

    std::span<uint8_t> Bytes() { return {data_, size_}; }
    std::span<const uint8_t> Bytes() const { return {data_, size_}; }
    size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }

    // These two are false, and leave the entry as it was, when memory runs out.
    bool Assign(std::span<const uint8_t> bytes);
    bool Resize(size_t size);  // New bytes are zero.
    void Clear();

private:
    uint8_t* data_ = nullptr;
    uint64_t size_ = 0;
};
static_assert(sizeof(VARIABLE_CACHE_ENTRY) == 16);

// By variable index. A cache without entries does not exist yet.
using VariableCache = std::vector<VARIABLE_CACHE_ENTRY>;

extern VariableCache gVariableCache;
extern VariableCache gFailSafeDefaults;
extern VariableCache gOptimizedDefaults;

extern bool gValuesChanged;  // A setting was written since the graphical setup last cleared this.
extern bool gResetRequired;  // Leaving setup must reset the machine.
extern bool gChangesSaved;   // Saved since setup was entered.
// Defaults were loaded while a setting could not be read. That setting keeps what is stored, so no save may pass for
// having stored the defaults, until the values are read anew.
extern bool gDefaultsPassedOver;

// Builds the working cache anew. The fallback supplies the variables that storage lacks. When the new cache cannot be
// had, the previous one stays and the error comes back; `whole`: also when a variable could not be read.
EFI_STATUS LoadVariableCache(const VariableCache* fallback = nullptr, bool whole = false);
// A cache of the stored values. While setup runs, storage is read only once, until FreeNvramSnapshot. `whole`: a
// variable that cannot be read fails it, rather than count as one that is not stored.
EFI_STATUS NewCacheFromSnapshot(VariableCache& cache, bool whole = false);
void FreeNvramSnapshot();

// Whether it is a plain UEFI variable; the others are served by a driver through configuration routing.
bool IsDirectVariable(uint32_t variableIndex, const VARIABLE_INFO& variable);
// Whether the variable is a record of the size that its varstore defines, as the setup variables are. Such a variable
// is read and stored at that size: a stored value of another size keeps the common part over the defaults.
bool HasDefinedSize(uint32_t variableIndex, const VARIABLE_INFO& variable);
// False for such a variable that is stored at another size.
bool IsStoredAtDefinedSize(uint32_t variableIndex);
bool AreAllStoredAtDefinedSize();
// Stores each variable that is stored at another size anew from the cache, which holds it at its size.
void StoreAtDefinedSize();
// True after the driver that serves the varstore failed to give its value, or the variable could not be read, so
// that it is neither shown nor saved.
bool IsUnreadableVariable(uint32_t variableIndex);
// The stored value; empty when there is none, or when it could not be read.
std::vector<uint8_t> ReadSetupVariable(uint32_t variableIndex);
// The same, but nothing when it could not be read: a caller that writes back what it read must not take a failed read
// for a value. A driver that holds nothing yet gives an empty value.
std::optional<std::vector<uint8_t>> TryReadSetupVariable(uint32_t variableIndex);

// Setup's entry reads every variable for the defaults caches and right after for the working cache. Each read costs
// a trip through configuration routing or a search of the variable store, so while one of these lives, the second
// read of a variable takes the value that the first one got, unless setup wrote the variable in between.
class StoredReadReuse {
public:
    StoredReadReuse();
    StoredReadReuse(const StoredReadReuse&) = delete;
    StoredReadReuse& operator=(const StoredReadReuse&) = delete;
    ~StoredReadReuse();
};
// Stores a whole variable and reads it back into the working cache.
EFI_STATUS WriteSetupVariable(uint32_t variableIndex, std::span<const uint8_t> value);
// The same without touching the cache.
EFI_STATUS StoreSetupVariable(uint32_t variableIndex, std::span<const uint8_t> value);
// Read the stored value into an entry, or into the working cache. An entry stays as it is when nothing is stored.
void RefreshCacheEntry(VARIABLE_CACHE_ENTRY& entry, uint32_t variableIndex);
void RefreshVariable(uint32_t variableIndex);

// A copy of the working value, empty when there is none; GetVariableValue then gives the stored one.
std::vector<uint8_t> GetCachedVariable(uint32_t variableIndex);
std::vector<uint8_t> GetVariableValue(uint32_t variableIndex);
// The variable index of the settings-changed flag.
std::optional<uint32_t> FindChangeFlagVariable();

// The offset of a question without a varstore, which names variable 0. There it reads as zeros, and what is written
// there only reaches its callback; in any other variable it is an offset like the others.
inline constexpr uint16_t kNoVarStoreOffset = 0xFFFF;
inline bool IsWithoutVarStore(uint32_t variableIndex, size_t offset) {
    return variableIndex == 0 && offset == kNoVarStoreOffset;
}

enum class CacheAccess { kRead, kWrite };

// Raw bytes of any cache. A read past the value's end gives zeros; a write there grows it.
EFI_STATUS AccessVariableCache(CacheAccess mode, VariableCache& cache, uint32_t variableIndex, size_t offset,
                               size_t size, void* buffer);

// A question's value in the working cache. The language question's value is its position in the language table.
EFI_STATUS ReadQuestionValue(uint32_t variableIndex, size_t offset, size_t size, void* value, bool useDefaults = false);
// A position of an order is turned into the whole new order, and a new language is stored at once.
EFI_STATUS WriteQuestionValue(uint32_t variableIndex, size_t offset, size_t size, const void* value);
// The same without storing, without the hook and without gValuesChanged.
EFI_STATUS SetQuestionValueNoNotify(uint32_t variableIndex, size_t offset, size_t size, const void* value);
// Runs HOOK_VALUE_CHANGED and sets gValuesChanged, unless the variable only holds the pages' own bookkeeping.
void NoteValueChanged(uint32_t variableIndex);

// Gives every cache that exists one entry for each variable of the current list. When memory is short, all of them
// stay as they were and EFI_OUT_OF_RESOURCES comes back: the new variables' questions can be neither read nor written.
EFI_STATUS ResizeVariableCaches();

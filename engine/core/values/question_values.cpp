// The part of variable_cache.h that reads and writes a question's value, which for the language and the three orders is
// not what is stored.
#include <algorithm>
#include <cstring>

#include "engine/boot/languages.h"
#include "engine/boot/options/boot_options.h"
#include "engine/boot/options/legacy_groups.h"
#include "engine/core/callbacks.h"
#include "engine/core/hooks.h"
#include "engine/core/setup_image.h"
#include "engine/core/setup_tables.h"
#include "engine/core/variable_cache.h"
#include "engine/textui/browser/application.h"
#include "engine/textui/order_values.h"
#include "platform/runtime/byte_reader.h"
#include "platform/runtime/text.h"

namespace {

// Counts, selections and lists that the pages keep for themselves: writing them changes no setting.
constexpr uint32_t kBookkeepingVariables[] = {4,  9,  10, 11, 12, 13, 14, 15, 17, 18,
                                              19, 20, 22, 24, 25, 26, 27, 28, 29, 30};

// The first language of the table whose code starts with the stored one.
void LanguageValueToIndex(std::span<const uint8_t> stored, size_t size, void* value) {
    const std::string_view code = BoundedText(reinterpret_cast<const char*>(stored.data()), stored.size());
    const auto language =
        std::ranges::find_if(gLanguages, [code](const SetupLanguage& entry) { return entry.code.starts_with(code); });
    if (language == gLanguages.end()) return;

    const auto position = static_cast<uint16_t>(language - gLanguages.begin());
    std::memset(value, 0, size);
    std::memcpy(value, &position, std::min(size, sizeof position));
}

// A language is chosen by its position in the table. Browser data name it by its code, which as a number is far beyond
// any position.
std::optional<std::string> ChosenLanguage(std::span<const uint8_t> value, uint16_t choice) {
    if (choice < gLanguages.size()) return gLanguages[choice].code;
    const std::string_view code = BoundedText(reinterpret_cast<const char*>(value.data()), value.size());
    const auto language = std::ranges::find(gLanguages, code, &SetupLanguage::code);
    if (language == gLanguages.end()) return std::nullopt;
    return language->code;
}

// The whole new variable, empty when the choice is impossible. Nothing for a variable that stores values as they are.
std::optional<std::vector<uint8_t>> PrepareStoredValue(uint32_t variableIndex, size_t offset,
                                                       std::span<const uint8_t> value) {
    const auto choice = static_cast<uint16_t>(ByteReader(value).Uint(std::min(value.size(), sizeof(uint16_t))));
    switch (variableIndex) {
    case kLanguageVariable: {
        const std::optional<std::string> code = ChosenLanguage(value, choice);
        if (!code) return std::vector<uint8_t>();
        std::vector<uint8_t> stored(code->size() + 1);  // with its terminator
        std::ranges::copy(*code, stored.begin());
        return stored;
    }
    case kBootOrderVariable: return UpdateBootOrderValue(OrderEntries(value), offset);
    case kDriverOrderVariable: return UpdateDriverOrderValue(OrderEntries(value), offset);
    case kLegacyOrderVariable: return SetLegacyGroupEntry(choice, offset);
    default: return std::nullopt;
    }
}

}  // namespace

EFI_STATUS ReadQuestionValue(uint32_t variableIndex, size_t offset, size_t size, void* value, bool useDefaults) {
    VariableCache& cache = useDefaults || gVariableCache.empty() ? gOptimizedDefaults : gVariableCache;
    const EFI_STATUS status = AccessVariableCache(CacheAccess::kRead, cache, variableIndex, offset, size, value);
    if (!EFI_ERROR(status) && variableIndex == kLanguageVariable)
        LanguageValueToIndex(cache[variableIndex].Bytes(), size, value);
    return status;
}

EFI_STATUS SetQuestionValueNoNotify(uint32_t variableIndex, size_t offset, size_t size, const void* value) {
    if (value == nullptr || size == 0 || variableIndex >= gVariableCache.size()) return EFI_INVALID_PARAMETER;
    const std::span bytes(static_cast<const uint8_t*>(value), size);
    if (IsWithoutVarStore(variableIndex, offset)) {
        SaveUnstoredQuestionValue(bytes);
        return EFI_SUCCESS;
    }
    if (const auto whole = PrepareStoredValue(variableIndex, offset, bytes)) {
        return !whole->empty() && gVariableCache[variableIndex].Assign(*whole) ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
    }
    return AccessVariableCache(CacheAccess::kWrite, gVariableCache, variableIndex, offset, size,
                               const_cast<void*>(value));
}

EFI_STATUS WriteQuestionValue(uint32_t variableIndex, size_t offset, size_t size, const void* value) {
    EFI_STATUS status = SetQuestionValueNoNotify(variableIndex, offset, size, value);
    if (EFI_ERROR(status) || IsWithoutVarStore(variableIndex, offset)) return status;

    // Every text is fetched in the stored language, so the choice takes effect only once it is stored.
    if (variableIndex == kLanguageVariable) {
        if (gApplication != nullptr) gApplication->languageChanged = true;
        status = WriteSetupVariable(variableIndex, GetCachedVariable(variableIndex));
    }
    NoteValueChanged(variableIndex);
    return status;
}

void NoteValueChanged(uint32_t variableIndex) {
    if (std::ranges::binary_search(kBookkeepingVariables, variableIndex)) return;
    if (variableIndex >= gCompiledVariableList.size() && variableIndex < VariableCount()) {
        VariableAt(variableIndex)->flags |= VARIABLE_FLAG_EDITED;
    }
    CallHook(HOOK_VALUE_CHANGED);
    gValuesChanged = true;
}

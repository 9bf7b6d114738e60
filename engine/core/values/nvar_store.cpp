#include "engine/core/values/nvar_store.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "engine/core/setup_tables.h"
#include "platform/runtime/byte_reader.h"
#include "platform/runtime/fallible.h"
#include "platform/uefi/private/password_record.h"

namespace {

constexpr uint32_t kSignature = 0x5241564E;  // "NVAR"
constexpr size_t kHeaderSize = 10;
constexpr uint16_t kErasedSize = 0xFFFF;
constexpr uint32_t kNoNextRecord = 0xFFFFFF;

constexpr uint8_t kFlagAsciiName = 0x02;
constexpr uint8_t kFlagOwnGuid = 0x04;
constexpr uint8_t kFlagDataOnly = 0x08;
constexpr uint8_t kFlagExtendedHeader = 0x10;
constexpr uint8_t kFlagValid = 0x80;
constexpr uint8_t kErasedFlags = 0xFF;
constexpr uint8_t kExtendedFlagChecksum = 0x01;

struct NvarHeader {
    uint32_t signature;
    uint16_t size;
    uint32_t next;  // From this record to the one with the variable's next value.
    uint8_t flags;
};

// A data-only record has neither GUID nor name. The name is left where it lies in the store, in ASCII or UTF-16.
struct NVAR_RECORD {
    NvarHeader header;
    EFI_GUID guid;
    std::span<const uint8_t> name;
    bool asciiName;
    std::span<const uint8_t> data;

    bool IsNamed(std::u16string_view wanted) const {
        if (!asciiName) return std::ranges::equal(name, BytesOfRange(wanted));
        return std::ranges::equal(name, wanted, [](uint8_t byte, char16_t character) { return character == byte; });
    }
};

// Nothing when the size is no way to the following record.
std::optional<NvarHeader> ReadHeader(std::span<const uint8_t> store, size_t offset) {
    ByteReader in(store);
    in.Seek(offset);
    const NvarHeader header{in.U32(), in.U16(), static_cast<uint32_t>(in.Uint(3)), in.U8()};
    if (in.Overran() || header.size == kErasedSize || header.size <= kHeaderSize ||
        header.size > store.size() - offset) {
        return std::nullopt;
    }
    return header;
}

// What follows the header, without the extended header; nothing when that is damaged.
std::optional<std::span<const uint8_t>> StripExtendedHeader(const NvarHeader& header, std::span<const uint8_t> body) {
    if ((header.flags & kFlagExtendedHeader) == 0) return body;
    if (body.size() < sizeof(uint16_t)) return std::nullopt;
    const size_t size = ByteReader(body.last(sizeof(uint16_t))).U16();
    if (size <= sizeof(uint16_t) || size > body.size()) return std::nullopt;

    if ((header.flags & kFlagValid) != 0 && (body.last(size).front() & kExtendedFlagChecksum) != 0) {
        // The link is left out of the sum, because it is written later.
        const unsigned sum =
            std::accumulate(body.begin(), body.end(), 0u + header.flags + header.size + (header.size >> 8));
        if (sum % 256 != 0) return std::nullopt;
    }
    return body.first(body.size() - size);
}

// Nothing for a record that is not valid.
std::optional<NVAR_RECORD> ReadNvarRecord(std::span<const uint8_t> store, size_t offset) {
    const auto header = ReadHeader(store, offset);
    if (!header || header->signature != kSignature || header->flags == kErasedFlags) return std::nullopt;
    if (header->next != kNoNextRecord && (header->next < header->size || header->next > store.size() - offset))
        return std::nullopt;
    const auto body = StripExtendedHeader(*header, store.subspan(offset + kHeaderSize, header->size - kHeaderSize));
    if (!body) return std::nullopt;

    NVAR_RECORD record{*header, {}, {}, (header->flags & kFlagAsciiName) != 0, {}};
    ByteReader in(*body);
    if ((header->flags & kFlagDataOnly) == 0) {
        if ((header->flags & kFlagOwnGuid) != 0) {
            record.guid = in.Guid();
        } else {
            const size_t fromEnd = (in.U8() + size_t{1}) * sizeof(EFI_GUID);
            if (fromEnd > store.size()) return std::nullopt;
            record.guid = ByteReader(store.last(fromEnd)).Guid();
        }
        record.name = record.asciiName ? BytesOfRange(in.AsciiString()) : in.Utf16Characters();
    }
    record.data = in.Rest();
    if (in.Overran()) return std::nullopt;
    return record;
}

std::span<const uint8_t> GetNvarData(std::span<const uint8_t> store, size_t offset, NVAR_RECORD record) {
    while (record.header.next != kNoNextRecord) {
        offset += record.header.next;
        auto newer = ReadNvarRecord(store, offset);
        if (!newer) break;
        record = std::move(*newer);
    }
    return record.data;
}

// Calls `visit` with the offset of each valid record that starts a variable, in the store's order, while it gives
// true.
template <typename Visit>
void VisitVariables(std::span<const uint8_t> store, Visit visit) {
    if (!ReadNvarRecord(store, 0)) return;
    size_t offset = 0;
    while (const auto header = ReadHeader(store, offset)) {
        const bool startsVariable = (header->flags & (kFlagValid | kFlagDataOnly)) == kFlagValid;
        const auto record = startsVariable ? ReadNvarRecord(store, offset) : std::nullopt;
        if (record && !visit(offset, *record)) return;
        offset += header->size;
    }
}

void LayDefaultOver(uint32_t variableIndex, std::span<const uint8_t> value, VARIABLE_CACHE_ENTRY& entry) {
    const bool keepsPasswords =
        variableIndex == kPasswordVariable && std::min(value.size(), entry.Size()) > kPasswordBytes;
    const size_t first = keepsPasswords ? kPasswordBytes : 0;
    if (entry.Size() < value.size() && !entry.Resize(value.size())) return;
    std::ranges::copy(value.subspan(first), entry.Bytes().subspan(first).begin());
}

}  // namespace

std::optional<std::span<const uint8_t>> GetNvarVariable(std::span<const uint8_t> store, std::u16string_view name,
                                                        const EFI_GUID& guid) {
    std::optional<std::span<const uint8_t>> value;
    VisitVariables(store, [&](size_t offset, const NVAR_RECORD& record) {
        if (record.IsNamed(name) && record.guid == guid) value = GetNvarData(store, offset, record);
        return !value;
    });
    return value;
}

void LoadDefaultFromNvarStore(uint32_t variableIndex, std::span<const uint8_t> store, VARIABLE_CACHE_ENTRY& entry) {
    const VARIABLE_INFO* variable = VariableAt(variableIndex);
    const auto value = variable != nullptr ? GetNvarVariable(store, variable->name, variable->guid) : std::nullopt;
    if (value) LayDefaultOver(variableIndex, *value, entry);
}

void LoadDefaultsFromNvarStore(std::span<const uint8_t> store, VariableCache& cache) {
    // The store is walked once, rather than once a variable, each taking the first record that names it.
    std::vector<std::u16string_view> names;
    std::vector<uint8_t> found;
    if (!TryReserve(names, cache.size()) || !TryResize(found, cache.size())) {
        for (uint32_t index = 0; index < cache.size(); ++index) LoadDefaultFromNvarStore(index, store, cache[index]);
        return;
    }
    for (uint32_t index = 0; index < cache.size(); ++index) {
        const VARIABLE_INFO* variable = VariableAt(index);
        names.push_back(variable != nullptr ? std::u16string_view(variable->name) : std::u16string_view());
        found[index] = variable == nullptr;
    }
    VisitVariables(store, [&](size_t offset, const NVAR_RECORD& record) {
        for (uint32_t index = 0; index < cache.size(); ++index) {
            if (found[index] || record.guid != VariableAt(index)->guid || !record.IsNamed(names[index])) continue;
            found[index] = true;
            LayDefaultOver(index, GetNvarData(store, offset, record), cache[index]);
        }
        return std::ranges::find(found, 0) != found.end();
    });
}

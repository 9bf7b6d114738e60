#include "tests/sim/firmware/hii_strings.h"

#include <strings.h>

#include <cstring>

#include "platform/runtime/byte_reader.h"

namespace sim {
namespace {

constexpr size_t kPackageHeaderSize = 4;
constexpr size_t kLanguageWindowSize = 32;
constexpr size_t kLanguageOffset = 46;
constexpr uint16_t kLanguageNameId = 1;

enum Block : uint8_t { kEnd = 0x00, kUcs2 = 0x14, kUcs2Run = 0x16, kDuplicate = 0x20, kSkip2 = 0x21, kSkip1 = 0x22 };

std::u16string ReadText(ByteReader& in) {
    const ByteSpan characters = in.Utf16Characters();
    std::u16string text(characters.size() / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), characters.data(), text.size() * sizeof(char16_t));
    return text;
}

}  // namespace

std::optional<StringTable> StringTable::Parse(ByteSpan package) {
    ByteReader header(package);
    header.U32();
    const uint32_t headerSize = header.U32();
    const uint32_t blocksOffset = header.U32();
    if (headerSize <= kLanguageOffset || headerSize > blocksOffset || blocksOffset > package.size())
        return std::nullopt;
    if (package[headerSize - 1] != 0) return std::nullopt;

    StringTable table{reinterpret_cast<const char*>(&package[kLanguageOffset]), {}};
    ByteReader in(package.subspan(blocksOffset));
    for (uint16_t id = 1;;) {
        const uint8_t block = in.U8();
        if (in.Overran()) return std::nullopt;
        switch (block) {
        case kEnd: return table;
        case kSkip1: id += in.U8(); break;
        case kSkip2: id += in.U16(); break;
        case kUcs2: table.strings[id++] = ReadText(in); break;
        case kDuplicate: table.strings[id++] = table.strings[in.U16()]; break;
        case kUcs2Run:
            for (uint16_t count = in.U16(); count > 0; --count) table.strings[id++] = ReadText(in);
            break;
        default: return std::nullopt;
        }
    }
}

Bytes StringTable::ToPackage() const {
    const auto headerSize = static_cast<uint32_t>(kLanguageOffset + language.size() + 1);
    Bytes body;
    Append(body, BytesOf(headerSize));
    Append(body, BytesOf(headerSize));
    body.resize(body.size() + kLanguageWindowSize);
    Append(body, BytesOf(kLanguageNameId));
    Append(body, BytesOfText(language));
    uint16_t next = 1;
    for (const auto& [id, text] : strings) {
        if (id != next) {
            body.push_back(kSkip2);
            Append(body, BytesOf(static_cast<uint16_t>(id - next)));
        }
        body.push_back(kUcs2);
        Append(body, BytesOfText(text));
        next = id + 1;
    }
    body.push_back(kEnd);
    return HiiPackage(EFI_HII_PACKAGE_STRINGS, body);
}

bool StringTable::Speaks(const char* code) const { return strcasecmp(language.c_str(), code) == 0; }

Bytes HiiPackage(uint8_t type, ByteSpan body) {
    Bytes package;
    Append(package, BytesOf(static_cast<uint32_t>((kPackageHeaderSize + body.size()) | uint32_t{type} << 24)));
    Append(package, body);
    return package;
}

Bytes HiiStringPackage(const std::string& language, const std::vector<std::u16string>& strings) {
    StringTable table{language, {}};
    for (const std::u16string& text : strings) table.strings.emplace(table.LastId() + 1, text);
    return table.ToPackage();
}

Bytes HiiPackageList(const EFI_GUID& guid, const std::vector<Bytes>& packages) {
    Bytes body;
    for (const Bytes& package : packages) Append(body, package);
    Append(body, HiiPackage(EFI_HII_PACKAGE_END, {}));
    Bytes list;
    Append(list, BytesOf(guid));
    Append(list, BytesOf(static_cast<uint32_t>(sizeof guid + sizeof(uint32_t) + body.size())));
    Append(list, body);
    return list;
}

}  // namespace sim

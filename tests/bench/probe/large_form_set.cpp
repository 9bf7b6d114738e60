#include "tests/bench/probe/large_form_set.h"

#include <utility>

#include "platform/runtime/byte_writer.h"
#include "platform/runtime/print.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/protocols/hii_database.h"
#include "tests/support/ifr_builder.h"

namespace {

constexpr EFI_GUID kFormSetGuid = "5D0C8E37-B1A4-4F96-8C72-E3946A1B0DF5"_guid;

enum : uint16_t { kLanguageName = 1, kTitle, kFirstOption, kSecondOption, kFirstPrompt };

EFI_HII_HANDLE gPublished;
// Setup leaves a form set alone when its driver publishes the same bytes again, so every publication numbers its
// questions apart from the one before: each is parsed as a driver's new forms would be.
uint16_t gFirstQuestionId = 1;
constexpr uint16_t kOtherFirstQuestionId = 30001;

ifr::Opcodes Question(uint16_t index) {
    const ifr::Question question{.id = static_cast<uint16_t>(gFirstQuestionId + index),
                                 .offset = index,
                                 .prompt = static_cast<uint16_t>(kFirstPrompt + index)};
    switch (index % 4) {
    case 0: return ifr::CheckBox(question);
    case 1: return ifr::Numeric(question);
    case 2: return ifr::OneOf(question, 0, {ifr::Option(kFirstOption, 0, 0), ifr::Option(kSecondOption, 0, 1)});
    default: return ifr::GrayOutIf(ifr::EqIdVal(question.id - 1, 1), ifr::CheckBox(question));
    }
}

std::vector<uint8_t> Forms(uint16_t questions) {
    ByteWriter store;
    store.U16(ifr::kVarStoreId).Guid(kFormSetGuid).U32(kVariableBs).U16(questions).AsciiString("Store");
    ifr::Opcodes rows;
    for (uint16_t index = 0; index < questions; ++index) rows += Question(index);
    const ifr::Opcodes scope{ifr::Op(EFI_IFR_VARSTORE_EFI_OP, store.Take()), ifr::Form(1, kTitle, rows)};
    return ifr::FormSet(kFormSetGuid, kTitle, scope).bytes;
}

std::vector<uint8_t> Strings(uint16_t questions) {
    constexpr uint32_t kHeaderSize = 52;
    constexpr size_t kLanguageWindowSize = 32;
    constexpr uint8_t kUcs2Block = 0x14;
    constexpr uint8_t kEndBlock = 0;
    ByteWriter out;
    out.U32(kHeaderSize).U32(kHeaderSize).Fill(kLanguageWindowSize).U16(kLanguageName).AsciiString("en-US");
    for (const char16_t* text : {u"English", u"Many Questions", u"Slow", u"Fast"}) out.U8(kUcs2Block).Utf16String(text);
    for (uint16_t index = 0; index < questions; ++index) out.U8(kUcs2Block).Utf16String(Format(u"Question %d", index));
    return out.U8(kEndBlock).Take();
}

void AddPackage(ByteWriter& list, uint32_t type, std::span<const uint8_t> body) {
    list.U32(static_cast<uint32_t>(sizeof(EFI_HII_PACKAGE_HEADER) + body.size()) | type << 24).Bytes(body);
}

std::vector<uint8_t> PackageList(uint16_t questions) {
    ByteWriter packages;
    AddPackage(packages, EFI_HII_PACKAGE_STRINGS, Strings(questions));
    AddPackage(packages, EFI_HII_PACKAGE_FORMS, Forms(questions));
    AddPackage(packages, EFI_HII_PACKAGE_END, {});
    const auto size = static_cast<uint32_t>(sizeof(EFI_HII_PACKAGE_LIST_HEADER) + packages.Size());
    return ByteWriter().Guid(kFormSetGuid).U32(size).Bytes(packages.Written()).Take();
}

}  // namespace

EFI_STATUS PublishLargeFormSet(uint16_t questions) {
    const auto* database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
    if (gPublished) database->RemovePackageList(database, std::exchange(gPublished, nullptr));
    if (questions == 0) return EFI_SUCCESS;

    const EFI_STATUS status = WriteVariable(u"Store", kFormSetGuid, kVariableBs, std::vector<uint8_t>(questions));
    if (EFI_ERROR(status)) return status;
    gFirstQuestionId = gFirstQuestionId == 1 ? kOtherFirstQuestionId : 1;
    const std::vector<uint8_t> list = PackageList(questions);
    const auto* header = reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(list.data());
    return database->NewPackageList(database, header, nullptr, &gPublished);
}

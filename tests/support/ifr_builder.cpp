/*
 * Builds the binary form of IFR opcodes, the byte language of UEFI setup forms. The builders write
 * their fields in the order of the opcode's layout and hand them to Op, which puts opcode and
 * length in front and closes a scope with an END. The results are plain byte runs, so forms are
 * nested by passing one builder's result as another's scope; matching ids are up to the caller.
 */
#include "tests/support/ifr_builder.h"

#include "platform/runtime/byte_writer.h"

namespace ifr {
namespace {

// Shares a byte with the opcode's length, which leaves seven bits: an opcode can be at most 127
// bytes long, its scope not counted.
constexpr uint8_t kScopeBit = 0x80;

// The eleven bytes that open a question: prompt, help, id, store, offset and flags. Help is left
// at 0.
ByteWriter Header(const Question& question) {
    ByteWriter out;
    out.U16(question.prompt).U16(0).U16(question.id).U16(question.varStore).U16(question.offset).U8(question.flags);
    return out;
}

ByteWriter& PutValue(ByteWriter& out, uint8_t type, uint64_t value) {
    // A numeric type is the power of two of its width: 0 gives one byte, 3 gives eight. A string
    // value is a 16-bit id, and other types take one byte. Taking the first bytes relies on
    // little-endian order.
    const size_t width = type <= EFI_IFR_TYPE_NUM_SIZE_64 ? size_t{1} << type : type == EFI_IFR_TYPE_STRING ? 2 : 1;
    return out.Bytes(BytesOf(value).first(width));
}

Opcodes NumberQuestion(uint8_t code, const Question& question, uint8_t size, const Opcodes& scope) {
    ByteWriter out = Header(question);
    out.U8(size | EFI_IFR_DISPLAY_UINT_DEC);
    // Minimum, maximum and step. The maximum is cut to the width, so size 1 writes the bytes 00
    // 00, FF FF and 01 00.
    for (const uint64_t limit : {uint64_t{0}, UINT64_MAX, uint64_t{1}}) PutValue(out, size, limit);
    return Op(code, out.Take(), scope);
}

}  // namespace

Opcodes::Opcodes(std::initializer_list<Opcodes> parts) {
    for (const Opcodes& part : parts) *this += part;
}

Opcodes& Opcodes::operator+=(const Opcodes& more) {
    // `more` must be another object, as insert may not read from the vector that it grows.
    bytes.insert(bytes.end(), more.bytes.begin(), more.bytes.end());
    return *this;
}

Opcodes Op(uint8_t code, const std::vector<uint8_t>& fields) {
    Opcodes opcode;
    // The length counts the two header bytes, so an opcode without fields has length 2. More than
    // 125 bytes of fields would spill into the scope bit.
    opcode.bytes = ByteWriter().U8(code).U8(static_cast<uint8_t>(fields.size() + 2)).Bytes(fields).Take();
    return opcode;
}

Opcodes Op(uint8_t code, const std::vector<uint8_t>& fields, const Opcodes& scope) {
    Opcodes head = Op(code, fields);
    // Set even for an empty scope, whose END then follows at once: the bit and the END must come
    // as a pair.
    head.bytes[1] |= kScopeBit;
    return {head, scope, Op(EFI_IFR_END_OP)};
}

Opcodes FormSet(const EFI_GUID& guid, uint16_t title, const Opcodes& scope, const EFI_GUID& classGuid) {
    // The title serves as the help text too, and the 1 is the number of class GUIDs that follow.
    return Op(EFI_IFR_FORM_SET_OP, ByteWriter().Guid(guid).U16(title).U16(title).U8(1).Guid(classGuid).Take(), scope);
}

Opcodes Form(uint16_t id, uint16_t title, const Opcodes& scope) {
    return Op(EFI_IFR_FORM_OP, ByteWriter().U16(id).U16(title).Take(), scope);
}

Opcodes StandardFormMap(uint16_t id, uint16_t title, const Opcodes& scope) {
    return Op(EFI_IFR_FORM_MAP_OP, ByteWriter().U16(id).U16(title).Guid(EFI_HII_STANDARD_FORM_GUID).Take(), scope);
}

Opcodes VarStore(const EFI_GUID& guid, std::string_view name, uint16_t size, uint16_t id) {
    return Op(EFI_IFR_VARSTORE_OP, ByteWriter().Guid(guid).U16(id).U16(size).AsciiString(name).Take());
}

Opcodes NameValueStore(const EFI_GUID& guid, uint16_t id) {
    return Op(EFI_IFR_VARSTORE_NAME_VALUE_OP, ByteWriter().U16(id).Guid(guid).Take());
}

Opcodes Subtitle(uint16_t prompt, const Opcodes& scope) {
    return Op(EFI_IFR_SUBTITLE_OP, ByteWriter().U16(prompt).U16(0).U8(0).Take(), scope);
}

Opcodes CheckBox(const Question& question, uint8_t defaults, const Opcodes& scope) {
    return Op(EFI_IFR_CHECKBOX_OP, Header(question).U8(defaults).Take(), scope);
}

Opcodes Numeric(const Question& question, uint8_t size, const Opcodes& scope) {
    return NumberQuestion(EFI_IFR_NUMERIC_OP, question, size, scope);
}

Opcodes OneOf(const Question& question, uint8_t size, const Opcodes& scope) {
    return NumberQuestion(EFI_IFR_ONE_OF_OP, question, size, scope);
}

Opcodes OrderedList(const Question& question, uint8_t containers, const Opcodes& scope) {
    return Op(EFI_IFR_ORDERED_LIST_OP, Header(question).U8(containers).U8(0).Take(), scope);
}

Opcodes String(const Question& question, uint8_t maxLength, const Opcodes& scope) {
    return Op(EFI_IFR_STRING_OP, Header(question).U8(0).U8(maxLength).U8(0).Take(), scope);
}

Opcodes Password(const Question& question, uint16_t maxLength) {
    return Op(EFI_IFR_PASSWORD_OP, Header(question).U16(0).U16(maxLength).Take());
}

Opcodes Date(const Question& question, uint8_t storage) {
    return Op(EFI_IFR_DATE_OP, Header(question).U8(storage).Take());
}

Opcodes Action(const Question& question) { return Op(EFI_IFR_ACTION_OP, Header(question).U16(0).Take()); }

Opcodes Ref(uint16_t formId, uint16_t prompt) {
    // A reference keeps no value here, so its store is 0.
    return Op(EFI_IFR_REF_OP, Header({.prompt = prompt, .varStore = 0}).U16(formId).Take());
}

Opcodes Ref(const EFI_GUID& formSet, uint16_t formId, uint16_t questionId) {
    // The added fields make this opcode 33 bytes long against 15 for the short one; a reader tells
    // the kinds of reference apart by that length.
    return Op(EFI_IFR_REF_OP, Header({.varStore = 0}).U16(formId).U16(questionId).Guid(formSet).Take());
}

Opcodes Option(uint16_t text, uint8_t type, uint64_t value, uint8_t flags) {
    return Op(EFI_IFR_ONE_OF_OPTION_OP, PutValue(ByteWriter().U16(text).U8(flags).U8(type), type, value).Take());
}

Opcodes Default(uint16_t defaultId, uint8_t type, uint64_t value) {
    return Op(EFI_IFR_DEFAULT_OP, PutValue(ByteWriter().U16(defaultId).U8(type), type, value).Take());
}

Opcodes DefaultExpression(uint16_t defaultId, const Opcodes& expression) {
    // The value opens a scope of its own inside the default's, so two ENDs follow the expression.
    return Op(EFI_IFR_DEFAULT_OP, ByteWriter().U16(defaultId).U8(EFI_IFR_TYPE_OTHER).Take(),
              Op(EFI_IFR_VALUE_OP, {}, expression));
}

Opcodes SuppressIf(const Opcodes& expression, const Opcodes& scope) {
    // The expression comes first, as a reader has to evaluate it before it meets the statements
    // that it governs.
    return Op(EFI_IFR_SUPPRESS_IF_OP, {}, {expression, scope});
}

Opcodes GrayOutIf(const Opcodes& expression, const Opcodes& scope) {
    return Op(EFI_IFR_GRAY_OUT_IF_OP, {}, {expression, scope});
}

Opcodes NoSubmitIf(uint16_t message, const Opcodes& expression) {
    return Op(EFI_IFR_NO_SUBMIT_IF_OP, ByteWriter().U16(message).Take(), expression);
}

Opcodes InconsistentIf(uint16_t message, const Opcodes& expression) {
    return Op(EFI_IFR_INCONSISTENT_IF_OP, ByteWriter().U16(message).Take(), expression);
}

Opcodes Rule(uint8_t id, const Opcodes& expression) { return Op(EFI_IFR_RULE_OP, {id}, expression); }

Opcodes EqIdVal(uint16_t questionId, uint16_t value) {
    return Op(EFI_IFR_EQ_ID_VAL_OP, ByteWriter().U16(questionId).U16(value).Take());
}

Opcodes Number(uint64_t value) { return Op(EFI_IFR_UINT64_OP, ByteWriter().U64(value).Take()); }

Opcodes StringRef(uint16_t token) { return Op(EFI_IFR_STRING_REF1_OP, ByteWriter().U16(token).Take()); }

}  // namespace ifr

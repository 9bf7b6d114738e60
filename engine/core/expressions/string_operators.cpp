#include "engine/core/expressions/string_operators.h"

#include <algorithm>

#include "engine/core/hii_strings.h"
#include "engine/core/support.h"
#include "engine/textui/text_conversion.h"
#include "platform/runtime/print.h"

namespace {

constexpr uint8_t kFindIgnoresCase = 1;
constexpr uint8_t kSpanStopsOutside = 1;

std::u16string UpperCased(std::u16string text) {
    StringToUpper(text.data(), text.size());
    return text;
}

EFI_UNICODE_COLLATION_PROTOCOL* Collation(ValueStack& stack) {
    EFI_UNICODE_COLLATION_PROTOCOL* collation = nullptr;
    stack.Fail(LocateUnicodeCollation(collation));
    return collation;
}

void ExprToString(uint8_t format, ValueStack& stack) {
    constexpr const char16_t* kFormats[] = {u"%ld", u"%ld", u"%lx", u"%lX"};
    const VALUE_STACK_ENTRY operand = stack.Pop();
    if (operand.type == EFI_IFR_TYPE_STRING) return stack.Push(operand);
    if (operand.type == EFI_IFR_TYPE_BOOLEAN) return stack.PushText(operand.IsTrue() ? u"True" : u"False");
    if (operand.type > EFI_IFR_TYPE_NUM_SIZE_64 || format >= std::size(kFormats)) return stack.Fail(EFI_UNSUPPORTED);
    stack.PushText(Format(kFormats[format], static_cast<int64_t>(operand.value)));
}

void ExprToUint(ValueStack& stack) {
    constexpr std::u16string_view kHexPrefix = u"0X";
    const VALUE_STACK_ENTRY operand = stack.Pop(EFI_IFR_TYPE_NUM_SIZE_8, EFI_IFR_TYPE_STRING, EFI_UNSUPPORTED);
    if (operand.type != EFI_IFR_TYPE_STRING) return stack.PushNumber(operand.value);
    const std::u16string text = UpperCased(stack.TextOf(operand));
    const size_t prefix = text.find(kHexPrefix);
    stack.PushNumber(prefix == text.npos ? StringToNumber(text, BASE_DECIMAL)
                                         : StringToNumber(text.substr(prefix + kHexPrefix.size()), BASE_HEXADECIMAL));
}

void ExprToBoolean(ValueStack& stack) {
    const VALUE_STACK_ENTRY operand = stack.Pop();
    if (operand.type <= EFI_IFR_TYPE_DATE) return stack.PushBoolean(operand.value != 0);
    if (operand.type != EFI_IFR_TYPE_STRING) return stack.Push(operand);
    const std::u16string text = stack.TextOf(operand);
    if (text != u"true" && text != u"false") return stack.Push({});
    stack.PushBoolean(text == u"true");
}

void ExprChangeCase(bool toUpper, ValueStack& stack) {
    std::u16string text = stack.PopText();
    if (auto* collation = Collation(stack)) (toUpper ? collation->StrUpr : collation->StrLwr)(collation, text.data());
    stack.PushText(text);
}

void ExprCatenate(ValueStack& stack) {
    const std::u16string tail = stack.PopText();
    stack.PushText(stack.PopText() + tail);
}

void ExprMatch(ValueStack& stack) {
    const std::u16string text = stack.PopText();
    const std::u16string pattern = stack.PopText();
    auto* collation = Collation(stack);
    stack.PushBoolean(collation != nullptr && collation->MetaiMatch(collation, text.c_str(), pattern.c_str()));
}

void ExprFind(uint8_t format, ValueStack& stack) {
    if (format > kFindIgnoresCase) return stack.Fail(EFI_UNSUPPORTED);
    const uint64_t start = stack.PopNumber();
    const auto popOperand = [&] { return format == kFindIgnoresCase ? UpperCased(stack.PopText()) : stack.PopText(); };
    const std::u16string wanted = popOperand();
    const std::u16string text = popOperand();
    stack.PushNumber(start < text.size() ? text.find(wanted, start) : text.npos);
}

void ExprMid(ValueStack& stack) {
    const uint64_t length = stack.PopNumber();
    const uint64_t position = stack.PopNumber();
    const std::u16string text = stack.PopText();
    stack.PushText(position < text.size() ? text.substr(position, length) : u"");
}

void ExprToken(ValueStack& stack) {
    uint64_t index = stack.PopNumber();
    const std::u16string delimiter = stack.PopText();
    const std::u16string text = stack.PopText();
    std::u16string_view rest = text;
    const auto pieceLength = [&] {
        return delimiter.empty() ? rest.size() : std::min(rest.find(delimiter), rest.size());
    };
    for (; index > 0 && !rest.empty(); --index)
        rest.remove_prefix(std::min(pieceLength() + delimiter.size(), rest.size()));
    stack.PushText(rest.substr(0, pieceLength()));
}

void ExprSpan(uint8_t flags, ValueStack& stack) {
    uint64_t position = stack.PopNumber();
    const std::u16string ranges = stack.PopText();
    const std::u16string text = stack.PopText();
    if (position >= text.size()) return stack.Fail(EFI_UNSUPPORTED);

    const auto stopsAt = [&](char16_t character) {
        for (size_t low = 0; low + 1 < ranges.size(); low += 2) {
            const bool inside = character >= ranges[low] && character <= ranges[low + 1];
            if (inside != (flags == kSpanStopsOutside)) return true;
        }
        return false;
    };
    while (position < text.size() && !stopsAt(text[position])) ++position;
    stack.PushNumber(position);
}

void ExprStringById(ValueStack& stack) {
    const uint64_t token = stack.PopNumber(EFI_NOT_FOUND);
    if (token > UINT16_MAX) return stack.Fail(EFI_NOT_FOUND);
    if (!HiiGetString(stack.Strings(), static_cast<uint16_t>(token))) return stack.PushText(u"");
    stack.Push({EFI_IFR_TYPE_STRING, token});
}

}  // namespace

bool ApplyStringOperator(const Opcode* opcode, ValueStack& stack) {
    switch (opcode->OpCode) {
    case EFI_IFR_TO_STRING_OP: ExprToString(OpcodeAs<EFI_IFR_TO_STRING>(opcode).Format, stack); break;
    case EFI_IFR_TO_UINT_OP: ExprToUint(stack); break;
    case EFI_IFR_TO_BOOLEAN_OP: ExprToBoolean(stack); break;
    case EFI_IFR_TO_LOWER_OP: ExprChangeCase(false, stack); break;
    case EFI_IFR_TO_UPPER_OP: ExprChangeCase(true, stack); break;
    case EFI_IFR_CATENATE_OP: ExprCatenate(stack); break;
    case EFI_IFR_MATCH_OP: ExprMatch(stack); break;
    case EFI_IFR_FIND_OP: ExprFind(OpcodeAs<EFI_IFR_FIND>(opcode).Format, stack); break;
    case EFI_IFR_MID_OP: ExprMid(stack); break;
    case EFI_IFR_TOKEN_OP: ExprToken(stack); break;
    case EFI_IFR_SPAN_OP: ExprSpan(OpcodeAs<EFI_IFR_SPAN>(opcode).Flags, stack); break;
    case EFI_IFR_LENGTH_OP: stack.PushNumber(stack.PopText(EFI_INVALID_PARAMETER).size()); break;
    case EFI_IFR_STRING_REF2_OP: ExprStringById(stack); break;
    default: return false;
    }
    return true;
}

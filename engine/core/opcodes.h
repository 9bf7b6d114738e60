// Walking the opcodes of a form package, and reading the fields of statements and questions.
// ValidateFormPackage checks a package once where it enters; everything else here relies on that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/uefi/ifr.h"

using Opcode = EFI_IFR_OP_HEADER;

inline constexpr size_t kFormPackageHeaderSize = 4;

// The offsets of the package's form sets: scoped FORM_SETs one after another from its first opcode (header included),
// each with every opcode inside it long enough for its fields and every scope closed. A walk that stays inside a scope
// then stays inside the package. Empty when the first one is not whole; bytes after the last whole one are not read.
std::vector<size_t> ValidateFormPackage(std::span<const uint8_t> package);

// The opcode seen as one of the structures of ifr.h.
template <typename T>
const T& OpcodeAs(const Opcode* opcode) {
    return *reinterpret_cast<const T*>(opcode);
}
template <typename T>
T& OpcodeAs(Opcode* opcode) {
    return *reinterpret_cast<T*>(opcode);
}

inline std::span<const uint8_t> OpcodeBytes(const Opcode* opcode) {
    return {reinterpret_cast<const uint8_t*>(opcode), opcode->Length};
}

// The opcode that follows: the first one of its scope, when it opens one.
inline const Opcode* NextOpcode(const Opcode* opcode) {
    return reinterpret_cast<const Opcode*>(reinterpret_cast<const uint8_t*>(opcode) + opcode->Length);
}

// The opcode that follows the opcode's whole scope.
const Opcode* SkipScope(const Opcode* opcode);

// For a range-based for over every opcode inside an opcode's scope, at any depth, without the END that closes it.
class OpcodesInScope {
public:
    struct Iterator {
        const Opcode* opcode;
        size_t depth;

        const Opcode* operator*() const { return opcode; }
        void operator++();
        bool operator==(std::nullptr_t) const;
    };

    explicit OpcodesInScope(const Opcode* head) : head_(head) {}
    Iterator begin() const { return {NextOpcode(head_), head_->Scope}; }
    std::nullptr_t end() const { return nullptr; }

private:
    const Opcode* head_;
};

// The first opcode of that kind inside the scope, or null.
const Opcode* FindInScope(const Opcode* head, uint8_t kind);

// `outermost` and the conditions inside it that are still open at `target`, outermost first. None when `outermost` is
// no condition; only itself when `target` is null. Nothing at all when memory is short.
std::optional<std::vector<const Opcode*>> EnclosingConditions(const Opcode* outermost, const Opcode* target);

// Whether the opcode has an EFI_IFR_QUESTION_HEADER. False for null.
bool IsQuestionOpcode(const Opcode* opcode);
// SUPPRESS_IF, GRAY_OUT_IF, DISABLE_IF, INCONSISTENT_IF or NO_SUBMIT_IF.
bool IsConditionOpcode(const Opcode* opcode);

// NO_SUBMIT_IF or INCONSISTENT_IF.
bool IsValidityOpcode(const Opcode* opcode);
// FORM or FORM_MAP.
bool IsFormOpcode(const Opcode* opcode);

// The size of a value of an EFI_IFR_TYPE; 0 for the types without a fixed one.
size_t IfrTypeWidth(uint8_t type);
// The little-endian number of up to eight bytes at an offset of the opcode; bytes past its end count as zero.
uint64_t OpcodeNumber(const Opcode* opcode, size_t offset, size_t width);

// The bytes at an offset of the opcode, cut or padded with zeros to the width.
std::vector<uint8_t> OpcodeField(const Opcode* opcode, size_t offset, size_t width);
// The GUID at an offset of the opcode; all zero when the opcode ends before its end.
EFI_GUID OpcodeGuid(const Opcode* opcode, size_t offset);

// Field readers. Each gives 0 for null and for an opcode without that field.
uint16_t GetHelpToken(const Opcode* opcode);
uint16_t GetPromptToken(const Opcode* opcode);  // Of questions and RESET_BUTTON, not of TEXT.
uint16_t GetTitleToken(const Opcode* opcode);   // Of FORM, FORM_SET and SUBTITLE.
uint64_t GetQuestionMinimum(const Opcode* opcode);
uint64_t GetQuestionMaximum(const Opcode* opcode);
uint64_t GetQuestionStep(const Opcode* opcode);
size_t GetQuestionWidth(const Opcode* opcode);  // Bytes of storage; 0 for an ordered list.

inline constexpr uint16_t kNoCompareValue = 0xFFFF;

// What the last SUPPRESS_IF between `start` (itself a SUPPRESS_IF) and `position` compares a question with.
uint16_t GetSuppressIfCompareValue(const Opcode* start, const Opcode* position);

// Writes form sets for tests, opcode by opcode:
//   Form(1, title, {CheckBox({.id = 1, .offset = 0}), SuppressIf(EqIdVal(1, 1), {Numeric({.id = 2, .offset = 1})})})
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/uefi/ifr.h"

namespace ifr {

// A run of opcodes; a braced list of runs is their concatenation.
struct Opcodes {
    Opcodes() = default;
    Opcodes(std::initializer_list<Opcodes> parts);
    Opcodes& operator+=(const Opcodes& more);

    std::vector<uint8_t> bytes;
};

// Any opcode. With a scope, that and its END follow.
Opcodes Op(uint8_t code, const std::vector<uint8_t>& fields = {});
Opcodes Op(uint8_t code, const std::vector<uint8_t>& fields, const Opcodes& scope);

inline constexpr uint16_t kVarStoreId = 1;

struct Question {
    uint16_t id = 0;
    uint16_t offset = 0;  // The name's string id in a name/value varstore.
    uint8_t flags = 0;
    uint16_t prompt = 0;
    uint16_t varStore = kVarStoreId;
};

Opcodes FormSet(const EFI_GUID& guid, uint16_t title, const Opcodes& scope,
                const EFI_GUID& classGuid = EFI_HII_PLATFORM_SETUP_FORMSET_GUID);
Opcodes Form(uint16_t id, uint16_t title, const Opcodes& scope);
Opcodes StandardFormMap(uint16_t id, uint16_t title, const Opcodes& scope);
Opcodes VarStore(const EFI_GUID& guid, std::string_view name, uint16_t size, uint16_t id = kVarStoreId);
Opcodes NameValueStore(const EFI_GUID& guid, uint16_t id);

Opcodes Subtitle(uint16_t prompt, const Opcodes& scope = {});
Opcodes CheckBox(const Question& question, uint8_t defaults = 0, const Opcodes& scope = {});
// `size` is an EFI_IFR_TYPE_NUM_SIZE. A numeric takes every value of its size.
Opcodes Numeric(const Question& question, uint8_t size = 0, const Opcodes& scope = {});
Opcodes OneOf(const Question& question, uint8_t size, const Opcodes& scope);
Opcodes OrderedList(const Question& question, uint8_t containers, const Opcodes& scope);
Opcodes String(const Question& question, uint8_t maxLength, const Opcodes& scope = {});
Opcodes Password(const Question& question, uint16_t maxLength);
Opcodes Date(const Question& question, uint8_t storage);
Opcodes Action(const Question& question);
Opcodes Ref(uint16_t formId, uint16_t prompt = 0);
Opcodes Ref(const EFI_GUID& formSet, uint16_t formId, uint16_t questionId);
Opcodes Option(uint16_t text, uint8_t type, uint64_t value, uint8_t flags = 0);
Opcodes Default(uint16_t defaultId, uint8_t type, uint64_t value);
Opcodes DefaultExpression(uint16_t defaultId, const Opcodes& expression);

Opcodes SuppressIf(const Opcodes& expression, const Opcodes& scope);
Opcodes GrayOutIf(const Opcodes& expression, const Opcodes& scope);
Opcodes NoSubmitIf(uint16_t message, const Opcodes& expression);
Opcodes InconsistentIf(uint16_t message, const Opcodes& expression);
Opcodes Rule(uint8_t id, const Opcodes& expression);

Opcodes EqIdVal(uint16_t questionId, uint16_t value);
Opcodes Number(uint64_t value);
Opcodes StringRef(uint16_t token);

}  // namespace ifr

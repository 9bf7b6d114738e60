// Gives the varstores of one form set their places in the variable list.
#pragma once

#include <vector>

#include "engine/core/opcodes.h"
#include "engine/core/setup_records.h"

bool IsVarStoreOpcode(const Opcode* opcode);

// Every form set gets a variable named "Setup" under its own GUID, whether it declares one or not. False when memory
// is short.
[[nodiscard]] bool AddSetupNamedVariable(const EFI_GUID& formSetGuid);

class VarStoreMap {
public:
    explicit VarStoreMap(EFI_HII_HANDLE handle) : handle_(handle) {}

    // Takes over the variable that the list already has for the varstore, or appends one.
    void AddVarStore(const Opcode* opcode);
    // The variable that holds the question's value; 0 when its varstore is unknown. Each name of a name/value varstore
    // is a variable of its own.
    uint32_t GetQuestionVariable(const Opcode* question, size_t width);
    // A varstore or a name could not be given its variable: the form set is to be left out.
    bool OutOfMemory() const { return outOfMemory_; }

private:
    struct Entry {
        uint16_t varStoreId;
        uint32_t variableIndex;
    };

    bool CanTakeOver(uint32_t variableIndex, const VARIABLE_INFO& declared) const;

    EFI_HII_HANDLE handle_;
    std::vector<Entry> entries_;
    bool outOfMemory_ = false;
};

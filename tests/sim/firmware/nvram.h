// The variable store. Non-volatile variables outlive resets and power cycles.
#pragma once

#include <functional>
#include <map>
#include <optional>

#include "tests/sim/component.h"

namespace sim {

struct Variable {
    std::u16string name;
    EFI_GUID guid;
    uint32_t attributes;
    Bytes data;
    bool operator==(const Variable&) const = default;
};

class Nvram : public Component<Nvram> {
public:
    Nvram();

    // The test's own access: never logged, never failing. The GUID may be left out where the name is unique.
    Variable* Find(std::u16string_view name, const std::optional<EFI_GUID>& guid = {});
    void Set(std::u16string_view name, const EFI_GUID& guid, Bytes data, uint32_t attributes = kVariableNvBsRt);
    void Delete(std::u16string_view name, const std::optional<EFI_GUID>& guid = {});
    // What the operating system reads once boot services have ended: only variables with runtime access.
    std::optional<Bytes> GetVariableAtRuntime(std::u16string_view name, const EFI_GUID& guid);
    std::vector<Variable> variables;

    // Every SetVariable call with its result, through resets.
    struct Write : Variable {
        EFI_STATUS status;
    };
    std::vector<Write> writes;
    size_t WritesTo(std::u16string_view name) const;
    // GetVariable calls of each name since power-on, for tests of what a step costs.
    std::map<std::u16string, size_t, std::less<>> reads;

    // Makes reads or writes of one variable fail, or of all with an empty name.
    void FailWrites(std::u16string name = {}, EFI_STATUS status = EFI_DEVICE_ERROR);
    void FailReads(std::u16string name = {}, EFI_STATUS status = EFI_DEVICE_ERROR);
    void StopFailing() { beforeRead = beforeWrite = nullptr; }
    // The general form: an error returned here is the call's result.
    std::function<EFI_STATUS(std::u16string_view name)> beforeRead, beforeWrite;

    // Limits on name and data together.
    size_t largestVariable = 0x8400;
    size_t capacity = 256 << 10;

    // For the rest of the simulation.
    void PowerOn(EFI_RUNTIME_SERVICES& services);
    void DropVolatile();
    EFI_STATUS SetVariable(const char16_t* name, const EFI_GUID* guid, uint32_t attributes, size_t size,
                           const void* data);

private:
    EFI_STATUS GetVariable(const char16_t* name, const EFI_GUID* guid, uint32_t* attributes, size_t* size, void* data);
    EFI_STATUS GetNextVariableName(size_t* size, char16_t* name, EFI_GUID* guid);
    void CountRead(std::u16string_view name);
    EFI_STATUS Store(Variable variable);

    // Where the last name that GetNextVariableName gave stands, if it still does.
    size_t lastListed_ = 0;
};

}  // namespace sim

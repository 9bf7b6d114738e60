#include "tests/sim/firmware/nvram.h"

#include <algorithm>

#include "tests/sim/firmware/events.h"
#include "tests/sim/firmware/read_refusals.h"
#include "tests/sim/processor.h"

namespace sim {
namespace {

constexpr uint32_t kKnownAttributes = 0x7F;

size_t SizeOf(const Variable& variable) { return BytesOfText(variable.name).size() + variable.data.size(); }

auto Failing(std::u16string name, EFI_STATUS status) {
    return [=](std::u16string_view asked) { return name.empty() || asked == name ? status : EFI_SUCCESS; };
}

}  // namespace

Nvram::Nvram() { Set(u"PlatformLang", EFI_GLOBAL_VARIABLE, ToBytes({"en-US", sizeof "en-US"})); }

void Nvram::PowerOn(EFI_RUNTIME_SERVICES& services) {
    reads.clear();
    services.GetVariable = kService<&Nvram::GetVariable>;
    services.SetVariable = kService<&Nvram::SetVariable>;
    services.GetNextVariableName = kService<&Nvram::GetNextVariableName>;
}

void Nvram::DropVolatile() {
    std::erase_if(variables, [](const Variable& v) { return !(v.attributes & EFI_VARIABLE_NON_VOLATILE); });
}

Variable* Nvram::Find(std::u16string_view name, const std::optional<EFI_GUID>& guid) {
    Variable* found = nullptr;
    for (Variable& variable : variables) {
        // The vendor first: it tells most variables apart, and it costs less than a name.
        if ((guid && variable.guid != *guid) || variable.name != name) continue;
        // A name and a vendor make one variable; only a name alone may be ambiguous.
        if (guid) return &variable;
        if (found) Violation("the test must say which variable named " + ToUtf8(name) + " it means");
        found = &variable;
    }
    return found;
}

void Nvram::Set(std::u16string_view name, const EFI_GUID& guid, Bytes data, uint32_t attributes) {
    Variable* variable = Find(name, guid);
    if (!variable) variable = &variables.emplace_back();
    *variable = {std::u16string(name), guid, attributes, std::move(data)};
}

void Nvram::Delete(std::u16string_view name, const std::optional<EFI_GUID>& guid) {
    if (const Variable* variable = Find(name, guid)) variables.erase(variables.begin() + (variable - variables.data()));
}

std::optional<Bytes> Nvram::GetVariableAtRuntime(std::u16string_view name, const EFI_GUID& guid) {
    const Variable* variable = Find(name, guid);
    if (!variable || !(variable->attributes & EFI_VARIABLE_RUNTIME_ACCESS)) return std::nullopt;
    return variable->data;
}

size_t Nvram::WritesTo(std::u16string_view name) const { return std::ranges::count(writes, name, &Write::name); }

void Nvram::FailWrites(std::u16string name, EFI_STATUS status) { beforeWrite = Failing(std::move(name), status); }
void Nvram::FailReads(std::u16string name, EFI_STATUS status) { beforeRead = Failing(std::move(name), status); }

// Looked up before it is added, so that a name read again is not copied again.
void Nvram::CountRead(std::u16string_view name) {
    if (const auto counted = reads.find(name); counted != reads.end()) {
        ++counted->second;
    } else {
        reads.emplace(name, 1);
    }
}

EFI_STATUS Nvram::GetVariable(const char16_t* name, const EFI_GUID* guid, uint32_t* attributes, size_t* size,
                              void* data) {
    Events::Get().RequireTpl(TPL_CALLBACK, "GetVariable");
    if (!name || !guid || !size) return EFI_INVALID_PARAMETER;
    CountRead(name);
    if (RefusesRead([name] { return "variable " + ToUtf8(name); })) return EFI_DEVICE_ERROR;
    if (const EFI_STATUS status = beforeRead ? beforeRead(name) : EFI_SUCCESS; EFI_ERROR(status)) return status;
    const Variable* variable = Find(name, *guid);
    if (!variable) return EFI_NOT_FOUND;
    if (attributes) *attributes = variable->attributes;
    return CopyOut(variable->data, size, data);
}

EFI_STATUS Nvram::SetVariable(const char16_t* name, const EFI_GUID* guid, uint32_t attributes, size_t size,
                              const void* data) {
    Events::Get().RequireTpl(TPL_CALLBACK, "SetVariable");
    if (!name || !*name || !guid || (size && !data)) return EFI_INVALID_PARAMETER;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const Variable variable{name, *guid, attributes, Bytes(bytes, bytes + size)};
    EFI_STATUS status = beforeWrite ? beforeWrite(name) : EFI_SUCCESS;
    if (!EFI_ERROR(status)) status = Store(variable);
    writes.push_back({variable, status});
    Processor::Get().NoteProgress();
    return status;
}

EFI_STATUS Nvram::Store(Variable variable) {
    const bool append = variable.attributes & EFI_VARIABLE_APPEND_WRITE;
    const uint32_t attributes = variable.attributes & ~EFI_VARIABLE_APPEND_WRITE;
    const Variable* old = Find(variable.name, variable.guid);
    if (attributes & ~kKnownAttributes) return EFI_INVALID_PARAMETER;
    if (attributes && !(attributes & EFI_VARIABLE_BOOTSERVICE_ACCESS)) return EFI_INVALID_PARAMETER;
    if (attributes && old && old->attributes != attributes) return EFI_INVALID_PARAMETER;
    if (append && variable.data.empty()) return EFI_SUCCESS;
    if (!attributes || variable.data.empty()) {
        if (!old) return EFI_NOT_FOUND;
        Delete(variable.name, variable.guid);
        return EFI_SUCCESS;
    }

    if (append && old) variable.data.insert(variable.data.begin(), old->data.begin(), old->data.end());
    if (SizeOf(variable) > largestVariable) return EFI_INVALID_PARAMETER;
    size_t used = SizeOf(variable);
    for (const Variable& other : variables) used += &other == old ? 0 : SizeOf(other);
    if (used > capacity) return EFI_OUT_OF_RESOURCES;
    Set(variable.name, variable.guid, std::move(variable.data), attributes);
    return EFI_SUCCESS;
}

EFI_STATUS Nvram::GetNextVariableName(size_t* size, char16_t* name, EFI_GUID* guid) {
    if (!size || !name || !guid) return EFI_INVALID_PARAMETER;
    const std::u16string_view buffer(name, *size / sizeof(char16_t));
    if (buffer.find(u'\0') == buffer.npos) return EFI_INVALID_PARAMETER;
    size_t next = 0;
    if (*name) {
        // A walk over the store asks for the name after the one that it was just given, which is looked at first.
        const bool isLast = lastListed_ < variables.size() && variables[lastListed_].name == name &&
                            variables[lastListed_].guid == *guid;
        const Variable* previous = isLast ? &variables[lastListed_] : Find(name, *guid);
        if (!previous) return EFI_INVALID_PARAMETER;
        next = previous - variables.data() + 1;
    }
    if (next == variables.size()) return EFI_NOT_FOUND;
    const EFI_STATUS status = CopyOut(BytesOfText(variables[next].name), size, name);
    if (!EFI_ERROR(status)) {
        *guid = variables[next].guid;
        lastListed_ = next;
    }
    return status;
}

}  // namespace sim

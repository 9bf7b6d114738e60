// What the pieces of the simulated machine share: how they find each other and how they report misuse.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/byte_reader.h"
#include "platform/uefi/uefi.h"

namespace sim {

using namespace std::chrono_literals;
using Duration = std::chrono::nanoseconds;
using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;

// Fails the running test: the firmware was used in a way that real firmware need not survive.
void Violation(const std::string& what);

// UEFI services carry no context, so each piece of the one machine is reachable through its type.
template <typename T>
class Component {
public:
    static T& Get() { return *static_cast<T*>(instance_); }
    static bool Exists() { return instance_ != nullptr; }
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

protected:
    Component() { instance_ = this; }
    ~Component() { instance_ = nullptr; }

private:
    static inline Component* instance_ = nullptr;
};

template <typename Result, typename Class>
Class& OwnerOf(Result Class::*) {
    return Class::Get();
}

// A component's method as an entry of a service table, and as a protocol member that ignores `This`.
template <auto Method>
constexpr auto kService = [](auto... arguments) { return (OwnerOf(Method).*Method)(arguments...); };
template <auto Method>
constexpr auto kMember = [](auto, auto... arguments) { return (OwnerOf(Method).*Method)(arguments...); };
constexpr auto kUnsupported = [](auto...) -> EFI_STATUS { return EFI_UNSUPPORTED; };
constexpr auto kSucceeds = [](auto...) -> EFI_STATUS { return EFI_SUCCESS; };

// A protocol interface that knows the object behind it, for protocols with several instances.
template <typename Protocol, typename Owner>
struct Instance : Protocol {
    explicit Instance(Owner* object) : Protocol{}, owner(object) {}
    Owner* owner;
};

template <typename Result, typename Class, typename Protocol>
Class& OwnerOf(Result Class::*, const Protocol* self) {
    return *static_cast<const Instance<Protocol, Class>*>(self)->owner;
}

// A method as a member of an `Instance`.
template <auto Method>
constexpr auto kMethod = [](auto self, auto... arguments) { return (OwnerOf(Method, self).*Method)(arguments...); };

// A value for a handle or an event that is never used twice and faults when it is dereferenced.
void* NewToken();

// The convention of most services that fill a caller's buffer: EFI_BUFFER_TOO_SMALL comes with the size needed.
EFI_STATUS CopyOut(ByteSpan data, size_t* size, void* buffer);

// The characters of a string with their terminator.
template <typename Char>
ByteSpan BytesOfText(const std::basic_string<Char>& text) {
    return {reinterpret_cast<const uint8_t*>(text.c_str()), (text.size() + 1) * sizeof(Char)};
}

inline Bytes ToBytes(std::string_view text) { return {text.begin(), text.end()}; }
inline void Append(Bytes& to, ByteSpan more) { to.insert(to.end(), more.begin(), more.end()); }

std::string ToUtf8(std::u16string_view text);
std::u16string ToUtf16(std::string_view text);
std::string GuidText(const EFI_GUID& guid);
[[gnu::format(printf, 1, 2)]] std::string Printf(const char* format, ...);

// A file of the machine that runs the tests; a missing one fails the test.
Bytes ReadHostFile(const std::string& path);

}  // namespace sim

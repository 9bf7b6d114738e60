#include <algorithm>

#include "board/programs/loader/host_firmware.h"
#include "platform/runtime/device_path.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/load_option.h"
#include "platform/runtime/print.h"
#include "platform/runtime/variables.h"

namespace {

constexpr EFI_GUID kShadowVendor = "7E2C58B1-D346-4A9F-8C07-B15F6E93A24D"_guid;
constexpr std::u16string_view kShadowed[] = {
    u"PlatformLangCodes", u"PlatformLang", u"OsIndicationsSupported", u"BootOptionSupport", u"Timeout",
};

EFI_RUNTIME_SERVICES gHost;

const EFI_GUID* RealVendor(const char16_t* name, const EFI_GUID* vendor) {
    const bool shadowed = name && vendor && *vendor == EFI_GLOBAL_VARIABLE && std::ranges::count(kShadowed, name) != 0;
    return shadowed ? &kShadowVendor : vendor;
}

EFI_STATUS GetVariable(const char16_t* name, const EFI_GUID* vendor, uint32_t* attributes, size_t* size, void* data) {
    return gHost.GetVariable(name, RealVendor(name, vendor), attributes, size, data);
}

EFI_STATUS SetVariable(const char16_t* name, const EFI_GUID* vendor, uint32_t attributes, size_t size,
                       const void* data) {
    return gHost.SetVariable(name, RealVendor(name, vendor), attributes, size, data);
}

// This image is gone once an operating system runs.
void EndShadowing(EFI_EVENT, void*) { *gRT = gHost; }

// Nothing when memory is too short to tell.
std::optional<bool> StartsHostProgram(const std::u16string& name) {
    const PoolBuffer stored = ReadVariable(name.c_str(), EFI_GLOBAL_VARIABLE);
    const ParsedLoadOption parsed = ParseLoadOption(stored.Bytes());
    if (parsed.outOfMemory) return std::nullopt;
    return parsed.option && FindDevicePathNode<MEDIA_FW_VOL_FILEPATH_DEVICE_PATH>(parsed.option->Path());
}

void RemoveHotKeysOf(uint16_t option, std::span<const LoadOptionVariable> keys) {
    constexpr size_t kOptionNumberOffset = 8;
    for (const LoadOptionVariable& key : keys) {
        const std::u16string& name = key.name;
        const PoolBuffer stored = ReadVariable(name.c_str(), EFI_GLOBAL_VARIABLE);
        ByteReader in(stored.Bytes());
        in.Seek(kOptionNumberOffset);
        if (in.U16() == option) DeleteVariable(name.c_str(), EFI_GLOBAL_VARIABLE);
    }
}

}  // namespace

void ShadowGlobalVariables() {
    EFI_EVENT exit;
    if (EFI_ERROR(gBS->CreateEvent(EVT_SIGNAL_EXIT_BOOT_SERVICES, TPL_NOTIFY, EndShadowing, nullptr, &exit))) return;
    gHost = *gRT;
    gRT->GetVariable = GetVariable;
    gRT->SetVariable = SetVariable;
    SealTable(gRT->Hdr);
}

void RemoveHostBootOptions() {
    // Part of the store would leave hot keys that start nothing; they are removed with their options another time.
    const std::optional<std::vector<LoadOptionVariable>> options = ListLoadOptions(u"Boot");
    const std::optional<std::vector<LoadOptionVariable>> keys = ListLoadOptions(u"Key");
    // An order that could not be read would be written back without the user's entries.
    std::optional<std::vector<uint16_t>> stored = ReadVariableAsArray<uint16_t>(u"BootOrder", EFI_GLOBAL_VARIABLE);
    if (!options || !keys || !stored) return;
    // All are known before any is removed, so that a shortage on the way removes none.
    std::vector<const LoadOptionVariable*> hostOptions;
    for (const LoadOptionVariable& option : *options) {
        const std::optional<bool> isHostProgram = StartsHostProgram(option.name);
        if (!isHostProgram || (*isHostProgram && !TryAppend(hostOptions, &option))) return;
    }
    std::vector<uint16_t>& order = *stored;
    size_t removed = 0;
    for (const auto* option : hostOptions) {
        RemoveHotKeysOf(option->number, *keys);
        DeleteVariable(option->name.c_str(), EFI_GLOBAL_VARIABLE);
        removed += std::erase(order, option->number);
    }
    if (removed != 0) WriteVariable(u"BootOrder", EFI_GLOBAL_VARIABLE, kVariableNvBsRt, BytesOfRange(order));
}

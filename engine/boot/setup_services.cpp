#include "engine/boot/setup_services.h"

#include "engine/boot/boot_ui_services.h"
#include "engine/core/graphical_setup.h"
#include "engine/core/hii_strings.h"
#include "engine/core/save.h"
#include "engine/core/setup_tables.h"
#include "engine/core/variable_cache.h"
#include "platform/runtime/pool.h"
#include "platform/runtime/services.h"
#include "platform/runtime/text.h"

namespace {

EFI_STATUS GetSetupTables(SETUP_TABLES* tables) {
    if (!tables) return EFI_INVALID_PARAMETER;
    *tables = {gVariableCache.empty() ? nullptr : gVariableCache.data(), gVariableList};
    return EFI_SUCCESS;
}

EFI_STATUS WriteFromCaller(uint32_t index, const void* data, size_t size) {
    if (!data) return EFI_INVALID_PARAMETER;
    return WriteSetupVariable(index, {static_cast<const uint8_t*>(data), size});
}

void* ReadForCaller(uint32_t index, size_t* size) {
    PoolBuffer value = PoolBuffer::Copy(ReadSetupVariable(index));
    if (size) *size = value.size();
    return value.Release();
}

SetupServicesProtocol gSetupServices = {
    .GetSetupTables = GetSetupTables,
    .WriteSetupVariable = WriteFromCaller,
    .ReadSetupVariable = ReadForCaller,
    .ShowMessageBoxByIds = ShowMessageBoxByIds,
    .FindSetupVariable = FindSetupVariable,
    .GetEditCallbackFlags = GetEditCallbackFlags,
    .Reserved = [] { return uint64_t{0}; },
    .ShowInputPopup = ShowInputPopup,
    .LaunchOcProfilePage = LaunchOcProfilePage,
    .LoadStandardDefaults = LoadStandardDefaults,
};

}  // namespace

void InstallSetupServices() {
    InstallProtocol(&gSetupServices, &gImageHandle);
    SignalProtocolEvent(SetupServicesReadyEventGuid);
}

EFI_STATUS FindSetupVariable(const char16_t* name, const EFI_GUID* guid, void** data, size_t* size) {
    if (!name || !guid || !data) return EFI_INVALID_PARAMETER;
    const std::optional<uint32_t> index = FindNamedVariable(name, *guid);
    if (!index || *index >= gVariableCache.size()) return EFI_NOT_FOUND;
    *data = gVariableCache[*index].Bytes().data();
    if (size) *size = gVariableCache[*index].Size();
    return EFI_SUCCESS;
}

uint8_t ShowMessageBoxByIds(const MSGBOX_TEXTS* texts, uint8_t type) {
    if (!texts) return MSGBOX_NO_SELECTION;
    const std::u16string title = HiiText(texts->hiiHandle, texts->title);
    const std::u16string message = HiiText(texts->hiiHandle, texts->message);
    uint8_t selection = MSGBOX_NO_SELECTION;
    const EFI_STATUS status = gBootUiServices.ShowMessageBox(title.c_str(), message.c_str(), type, &selection);
    return EFI_ERROR(status) ? MSGBOX_NO_SELECTION : selection;
}

void LoadStandardDefaults() { LoadDefaults(gOptimizedDefaults); }

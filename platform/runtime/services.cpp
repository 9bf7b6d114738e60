#include "platform/runtime/services.h"

#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/status_code.h"

EFI_HANDLE gImageHandle;
EFI_SYSTEM_TABLE* gST;
EFI_BOOT_SERVICES* gBS;
EFI_RUNTIME_SERVICES* gRT;

namespace {

std::vector<EFI_HANDLE> FindHandles(EFI_LOCATE_SEARCH_TYPE search, const EFI_GUID* protocol) {
    size_t count = 0;
    EFI_HANDLE* handles = nullptr;
    if (EFI_ERROR(gBS->LocateHandleBuffer(search, protocol, nullptr, &count, &handles))) return {};
    const PoolPtr<EFI_HANDLE> owner(handles);
    return std::vector<EFI_HANDLE>(handles, handles + count);
}

}  // namespace

void KeepSystemTable(EFI_HANDLE image, EFI_SYSTEM_TABLE* systemTable) {
    gImageHandle = image;
    gST = systemTable;
    gBS = systemTable->BootServices;
    gRT = systemTable->RuntimeServices;
}

std::vector<EFI_HANDLE> HandlesWith(const EFI_GUID& protocol) { return FindHandles(ByProtocol, &protocol); }

std::vector<EFI_HANDLE> EveryHandle() { return FindHandles(AllHandles, nullptr); }

EFI_STATUS NotifyOnProtocol(const EFI_GUID& protocol, EFI_EVENT_NOTIFY notify, void* context, EFI_EVENT* event) {
    EFI_EVENT created = nullptr;
    EFI_STATUS status = gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, notify, context, &created);
    if (EFI_ERROR(status)) return status;
    void* registration = nullptr;
    status = gBS->RegisterProtocolNotify(&protocol, created, &registration);
    if (EFI_ERROR(status)) {
        gBS->CloseEvent(created);
        return status;
    }
    if (event) *event = created;
    return EFI_SUCCESS;
}

EFI_STATUS SignalProtocolEvent(const EFI_GUID& guid) {
    EFI_HANDLE handle = nullptr;
    if (!EFI_ERROR(gBS->InstallProtocolInterface(&handle, &guid, EFI_NATIVE_INTERFACE, nullptr))) {
        gBS->UninstallProtocolInterface(handle, &guid, nullptr);
    }
    return EFI_SUCCESS;
}

void* GetConfigurationTable(const EFI_GUID& guid) {
    for (const auto& entry : std::span(gST->ConfigurationTable, gST->NumberOfTableEntries)) {
        if (entry.VendorGuid == guid) return entry.VendorTable;
    }
    return nullptr;
}

EFI_STATUS ReportStatusCode(uint32_t type, uint32_t value) {
    EFI_STATUS_CODE_PROTOCOL* channel;
    const EFI_STATUS status = LocateProtocol(&channel);
    return EFI_ERROR(status) ? status : channel->ReportStatusCode(type, value, 0, nullptr, nullptr);
}

uint32_t Crc32(const void* data, size_t size) {
    uint32_t crc = 0;
    // The service refuses an empty range, whose checksum is 0.
    if (size != 0) gBS->CalculateCrc32(data, size, &crc);
    return crc;
}

void SealTable(EFI_TABLE_HEADER& header) {
    header.CRC32 = 0;
    header.CRC32 = Crc32(&header, header.HeaderSize);
}

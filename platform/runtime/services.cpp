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

EFI_HANDLE NextNotifiedHandle(void* registration) {
    EFI_HANDLE handle = nullptr;
    size_t size = sizeof(handle);
    return EFI_ERROR(gBS->LocateHandle(ByRegisterNotify, nullptr, registration, &size, &handle)) ? nullptr : handle;
}

std::vector<EFI_GUID> ProtocolsOnHandle(EFI_HANDLE handle) {
    EFI_GUID** list = nullptr;
    size_t count = 0;
    if (EFI_ERROR(gBS->ProtocolsPerHandle(handle, &list, &count))) return {};
    const PoolPtr<EFI_GUID*> owner(list);
    std::vector<EFI_GUID> protocols;
    for (const EFI_GUID* protocol : std::span(list, count)) protocols.push_back(*protocol);
    return protocols;
}

std::vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> ProtocolOpeners(EFI_HANDLE handle, const EFI_GUID& protocol) {
    EFI_OPEN_PROTOCOL_INFORMATION_ENTRY* entries = nullptr;
    size_t count = 0;
    if (EFI_ERROR(gBS->OpenProtocolInformation(handle, &protocol, &entries, &count))) return {};
    const PoolPtr<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> owner(entries);
    return {entries, entries + count};
}

EFI_STATUS SignalEventGroup(const EFI_GUID& group) {
    // Only a member can signal a group.
    const EFI_EVENT_NOTIFY doNothing = [](EFI_EVENT, void*) {};
    EFI_EVENT member = nullptr;
    const EFI_STATUS status = gBS->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, doNothing, nullptr, &group, &member);
    if (EFI_ERROR(status)) return status;
    gBS->SignalEvent(member);
    return gBS->CloseEvent(member);
}

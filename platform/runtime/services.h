// The firmware's tables as this image received them, and typed ways to find and publish protocols.
#pragma once

#include <vector>

#include "platform/uefi/uefi.h"

extern EFI_HANDLE gImageHandle;
extern EFI_SYSTEM_TABLE* gST;
extern EFI_BOOT_SERVICES* gBS;
extern EFI_RUNTIME_SERVICES* gRT;

// Sets the four globals above; the image's start-up code calls it before anything else.
void KeepSystemTable(EFI_HANDLE image, EFI_SYSTEM_TABLE* systemTable);

// Every image defines this; it runs once the runtime is ready.
EFI_STATUS ImageMain(EFI_HANDLE image, EFI_SYSTEM_TABLE* systemTable);

// For callers who pass the status on. *protocol is null after a failure.
template <typename T>
EFI_STATUS LocateProtocol(T** protocol, const EFI_GUID& guid = T::kGuid) {
    void* found = nullptr;
    const EFI_STATUS status = gBS->LocateProtocol(&guid, nullptr, &found);
    *protocol = EFI_ERROR(status) ? nullptr : static_cast<T*>(found);
    return status;
}

template <typename T>
EFI_STATUS HandleProtocol(EFI_HANDLE handle, T** protocol, const EFI_GUID& guid = T::kGuid) {
    void* found = nullptr;
    const EFI_STATUS status = gBS->HandleProtocol(handle, &guid, &found);
    *protocol = EFI_ERROR(status) ? nullptr : static_cast<T*>(found);
    return status;
}

// Null when absent.
template <typename T>
T* LocateProtocol(const EFI_GUID& guid = T::kGuid) {
    T* protocol;
    LocateProtocol(&protocol, guid);
    return protocol;
}

template <typename T>
T* HandleProtocol(EFI_HANDLE handle, const EFI_GUID& guid = T::kGuid) {
    T* protocol;
    HandleProtocol(handle, &protocol, guid);
    return protocol;
}

// On *handle, which is created when it is null; without one, on a handle of its own.
template <typename T>
EFI_STATUS InstallProtocol(T* protocol, EFI_HANDLE* handle = nullptr, const EFI_GUID& guid = T::kGuid) {
    EFI_HANDLE own = nullptr;
    return gBS->InstallProtocolInterface(handle ? handle : &own, &guid, EFI_NATIVE_INTERFACE, protocol);
}

std::vector<EFI_HANDLE> HandlesWith(const EFI_GUID& protocol);
std::vector<EFI_HANDLE> EveryHandle();
// The next handle that RegisterProtocolNotify's registration has not reported yet; null when there is none.
EFI_HANDLE NextNotifiedHandle(void* registration);
std::vector<EFI_GUID> ProtocolsOnHandle(EFI_HANDLE handle);
std::vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> ProtocolOpeners(EFI_HANDLE handle, const EFI_GUID& protocol);

// Runs `notify` at TPL_CALLBACK each time the protocol is installed. The event is the caller's to close.
EFI_STATUS NotifyOnProtocol(const EFI_GUID& protocol, EFI_EVENT_NOTIFY notify, void* context = nullptr,
                            EFI_EVENT* event = nullptr);

// A named event: installs and removes a null interface, so that notifications for the GUID fire.
EFI_STATUS SignalProtocolEvent(const EFI_GUID& guid);
EFI_STATUS SignalEventGroup(const EFI_GUID& group);

// Null when the system table has no such entry.
void* GetConfigurationTable(const EFI_GUID& guid);

EFI_STATUS ReportStatusCode(uint32_t type, uint32_t value);

uint32_t Crc32(const void* data, size_t size);

// Renews the checksum of a firmware table after one of its members was replaced.
void SealTable(EFI_TABLE_HEADER& header);

// The handle database: protocols, their notifications and who has them open.
#pragma once

#include <list>
#include <map>

#include "tests/sim/component.h"

namespace sim {

class Handles : public Component<Handles> {
public:
    // Installs on `handle`, or on a new handle, which it returns. The interface must outlive the boot.
    EFI_HANDLE Install(const EFI_GUID& guid, const void* interface, EFI_HANDLE handle = nullptr);
    // LocateProtocol calls since power-on, for tests of what a step costs.
    size_t locateCalls = 0;
    template <typename Protocol>
    EFI_HANDLE Install(Protocol* interface, EFI_HANDLE handle = nullptr) {
        return Install(Protocol::kGuid, interface, handle);
    }
    // Installs a copy of a device path.
    EFI_HANDLE InstallPath(Bytes path, EFI_HANDLE handle = nullptr);

    // Takes a protocol off one handle or every handle, or a handle out of the database, whoever may be using it.
    void Remove(const EFI_GUID& guid, EFI_HANDLE handle = nullptr);
    void RemoveHandle(EFI_HANDLE handle);

    // The interface on `handle`, or on any handle; null if there is none.
    void* Find(const EFI_GUID& guid, EFI_HANDLE handle = nullptr) const;
    template <typename Protocol>
    Protocol* Find(EFI_HANDLE handle = nullptr) const {
        return static_cast<Protocol*>(Find(Protocol::kGuid, handle));
    }

    // Every installation of this boot in order, which is also how named events show.
    std::vector<EFI_GUID> installed;
    size_t TimesInstalled(const EFI_GUID& guid) const;
    // Installing one of these fails with EFI_OUT_OF_RESOURCES.
    std::vector<EFI_GUID> refused;
    // The controllers given to ConnectController and DisconnectController in this boot.
    std::vector<EFI_HANDLE> connected, disconnected;

    // For the rest of the simulation.
    void PowerOn(EFI_BOOT_SERVICES& services);
    bool IsValid(EFI_HANDLE handle) const;
    EFI_STATUS LocateDevicePath(const EFI_GUID* guid, const EFI_DEVICE_PATH_PROTOCOL** path, EFI_HANDLE* device);

private:
    struct Entry {
        EFI_HANDLE handle;
        EFI_GUID guid;
        void* interface;
        uint64_t serial;
        std::vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> users = {};
    };
    struct Registration {
        EFI_GUID guid;
        EFI_EVENT event;
        uint64_t lastSeen = 0;
    };

    EFI_STATUS InstallInterface(EFI_HANDLE* handle, const EFI_GUID* guid, EFI_INTERFACE_TYPE type,
                                const void* interface);
    EFI_STATUS ReinstallInterface(EFI_HANDLE handle, const EFI_GUID* guid, const void* old, const void* interface);
    EFI_STATUS UninstallInterface(EFI_HANDLE handle, const EFI_GUID* guid, const void* interface);
    static EFI_STATUS InstallMultiple(EFI_HANDLE* handle, ...);
    static EFI_STATUS UninstallMultiple(EFI_HANDLE handle, ...);
    EFI_STATUS HandleProtocol(EFI_HANDLE handle, const EFI_GUID* guid, void** interface);
    EFI_STATUS OpenProtocol(EFI_HANDLE handle, const EFI_GUID* guid, void** interface, EFI_HANDLE agent,
                            EFI_HANDLE controller, uint32_t attributes);
    EFI_STATUS CloseProtocol(EFI_HANDLE handle, const EFI_GUID* guid, EFI_HANDLE agent, EFI_HANDLE controller);
    EFI_STATUS OpenProtocolInformation(EFI_HANDLE handle, const EFI_GUID* guid,
                                       EFI_OPEN_PROTOCOL_INFORMATION_ENTRY** entries, size_t* count);
    EFI_STATUS ProtocolsPerHandle(EFI_HANDLE handle, EFI_GUID*** guids, size_t* count);
    EFI_STATUS RegisterProtocolNotify(const EFI_GUID* guid, EFI_EVENT event, void** registration);
    EFI_STATUS LocateProtocol(const EFI_GUID* guid, const void* registration, void** interface);
    EFI_STATUS LocateHandle(EFI_LOCATE_SEARCH_TYPE type, const EFI_GUID* guid, const void* key, size_t* size,
                            EFI_HANDLE* buffer);
    EFI_STATUS LocateHandleBuffer(EFI_LOCATE_SEARCH_TYPE type, const EFI_GUID* guid, const void* key, size_t* count,
                                  EFI_HANDLE** buffer);

    Entry* EntryOf(EFI_HANDLE handle, const EFI_GUID& guid);
    Entry* NextNew(const void* registration, bool consume);
    bool HasPath(const EFI_DEVICE_PATH_PROTOCOL* path) const;
    void Announce(const EFI_GUID& guid);

    std::list<Entry> entries_;
    std::map<const void*, Registration> registrations_;
    std::list<Bytes> paths_;
    uint64_t serial_ = 0;
};

}  // namespace sim

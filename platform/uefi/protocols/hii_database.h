// The store of every driver's forms, strings and fonts.
#pragma once

#include "platform/uefi/hii.h"

// On the handle of an image with an HII resource; the interface is the package list itself.
inline constexpr EFI_GUID EFI_HII_PACKAGE_LIST_PROTOCOL_GUID = "6A1EE763-D47A-43B4-AABE-EF1DE2AB56FC"_guid;

using EFI_HII_DATABASE_NOTIFY_TYPE = size_t;
inline constexpr EFI_HII_DATABASE_NOTIFY_TYPE EFI_HII_DATABASE_NOTIFY_NEW_PACK = 1;
inline constexpr EFI_HII_DATABASE_NOTIFY_TYPE EFI_HII_DATABASE_NOTIFY_REMOVE_PACK = 2;
inline constexpr EFI_HII_DATABASE_NOTIFY_TYPE EFI_HII_DATABASE_NOTIFY_EXPORT_PACK = 4;
inline constexpr EFI_HII_DATABASE_NOTIFY_TYPE EFI_HII_DATABASE_NOTIFY_ADD_PACK = 8;

using EFI_HII_DATABASE_NOTIFY = EFI_STATUS (*)(uint8_t packageType, const EFI_GUID* packageGuid,
                                               const EFI_HII_PACKAGE_HEADER* package, EFI_HII_HANDLE handle,
                                               EFI_HII_DATABASE_NOTIFY_TYPE notifyType);

struct EFI_HII_DATABASE_PROTOCOL {
    static constexpr EFI_GUID kGuid = "EF9FC172-A1B2-4693-B327-6D32FC416042"_guid;
    using Self = const EFI_HII_DATABASE_PROTOCOL;

    EFI_STATUS(*NewPackageList)
    (Self* self, const EFI_HII_PACKAGE_LIST_HEADER* list, EFI_HANDLE driver, EFI_HII_HANDLE* handle);
    EFI_STATUS (*RemovePackageList)(Self* self, EFI_HII_HANDLE handle);
    EFI_STATUS (*UpdatePackageList)(Self* self, EFI_HII_HANDLE handle, const EFI_HII_PACKAGE_LIST_HEADER* list);
    EFI_STATUS(*ListPackageLists)
    (Self* self, uint8_t packageType, const EFI_GUID* packageGuid, size_t* bufferSize, EFI_HII_HANDLE* handles);
    EFI_STATUS(*ExportPackageLists)
    (Self* self, EFI_HII_HANDLE handle, size_t* bufferSize, EFI_HII_PACKAGE_LIST_HEADER* buffer);
    EFI_STATUS(*RegisterPackageNotify)
    (Self* self, uint8_t packageType, const EFI_GUID* packageGuid, EFI_HII_DATABASE_NOTIFY notify,
     EFI_HII_DATABASE_NOTIFY_TYPE notifyType, EFI_HANDLE* registration);
    EFI_STATUS (*UnregisterPackageNotify)(Self* self, EFI_HANDLE registration);
    void* KeyboardLayoutServices[3];
    EFI_STATUS (*GetPackageListHandle)(Self* self, EFI_HII_HANDLE handle, EFI_HANDLE* driver);
};

// File systems, their files and the information records of both.
#pragma once

#include "platform/uefi/types.h"

inline constexpr uint64_t EFI_FILE_MODE_READ = 0x1;
inline constexpr uint64_t EFI_FILE_MODE_WRITE = 0x2;
inline constexpr uint64_t EFI_FILE_MODE_CREATE = 1ULL << 63;

inline constexpr uint64_t EFI_FILE_READ_ONLY = 0x01;
inline constexpr uint64_t EFI_FILE_HIDDEN = 0x02;
inline constexpr uint64_t EFI_FILE_SYSTEM = 0x04;
inline constexpr uint64_t EFI_FILE_DIRECTORY = 0x10;
inline constexpr uint64_t EFI_FILE_ARCHIVE = 0x20;

inline constexpr char16_t EFI_REMOVABLE_MEDIA_FILE_NAME[] = u"\\EFI\\BOOT\\BOOTX64.EFI";

struct EFI_FILE_INFO {
    static constexpr EFI_GUID kGuid = "09576E92-6D3F-11D2-8E39-00A0C969723B"_guid;

    uint64_t Size;  // Of this record with its name.
    uint64_t FileSize;
    uint64_t PhysicalSize;
    EFI_TIME CreateTime;
    EFI_TIME LastAccessTime;
    EFI_TIME ModificationTime;
    uint64_t Attribute;
    char16_t FileName[];
};
static_assert(offsetof(EFI_FILE_INFO, FileName) == 80);

struct EFI_FILE_SYSTEM_INFO {
    static constexpr EFI_GUID kGuid = "09576E93-6D3F-11D2-8E39-00A0C969723B"_guid;

    uint64_t Size;  // Of this record with its label.
    bool ReadOnly;
    uint64_t VolumeSize;
    uint64_t FreeSpace;
    uint32_t BlockSize;
    char16_t VolumeLabel[];
};
static_assert(offsetof(EFI_FILE_SYSTEM_INFO, VolumeLabel) == 36);

struct EFI_FILE_PROTOCOL {
    uint64_t Revision;
    EFI_STATUS(*Open)
    (EFI_FILE_PROTOCOL* self, EFI_FILE_PROTOCOL** file, const char16_t* name, uint64_t mode, uint64_t attributes);
    EFI_STATUS (*Close)(EFI_FILE_PROTOCOL* self);
    EFI_STATUS (*Delete)(EFI_FILE_PROTOCOL* self);
    EFI_STATUS (*Read)(EFI_FILE_PROTOCOL* self, size_t* size, void* buffer);
    EFI_STATUS (*Write)(EFI_FILE_PROTOCOL* self, size_t* size, const void* buffer);
    EFI_STATUS (*GetPosition)(EFI_FILE_PROTOCOL* self, uint64_t* position);
    EFI_STATUS (*SetPosition)(EFI_FILE_PROTOCOL* self, uint64_t position);
    EFI_STATUS (*GetInfo)(EFI_FILE_PROTOCOL* self, const EFI_GUID* type, size_t* size, void* buffer);
    EFI_STATUS (*SetInfo)(EFI_FILE_PROTOCOL* self, const EFI_GUID* type, size_t size, const void* buffer);
    EFI_STATUS (*Flush)(EFI_FILE_PROTOCOL* self);
};

struct EFI_SIMPLE_FILE_SYSTEM_PROTOCOL {
    static constexpr EFI_GUID kGuid = "964E5B22-6459-11D2-8E39-00A0C969723B"_guid;

    uint64_t Revision;
    EFI_STATUS (*OpenVolume)(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* self, EFI_FILE_PROTOCOL** root);
};

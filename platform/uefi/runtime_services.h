// The runtime services table and the attributes of variables.
#pragma once

#include "platform/uefi/types.h"

inline constexpr EFI_GUID EFI_GLOBAL_VARIABLE = "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"_guid;
inline constexpr EFI_GUID EFI_IMAGE_SECURITY_DATABASE_GUID = "D719B2CB-3D3A-4596-A3BC-DAD00E67656F"_guid;

inline constexpr uint32_t EFI_VARIABLE_NON_VOLATILE = 0x01;
inline constexpr uint32_t EFI_VARIABLE_BOOTSERVICE_ACCESS = 0x02;
inline constexpr uint32_t EFI_VARIABLE_RUNTIME_ACCESS = 0x04;
inline constexpr uint32_t EFI_VARIABLE_TIME_BASED_AUTHENTICATED_WRITE_ACCESS = 0x20;
inline constexpr uint32_t EFI_VARIABLE_APPEND_WRITE = 0x40;

// The four usual combinations: non-volatile, boot-service access, runtime access.
inline constexpr uint32_t kVariableBs = EFI_VARIABLE_BOOTSERVICE_ACCESS;
inline constexpr uint32_t kVariableBsRt = kVariableBs | EFI_VARIABLE_RUNTIME_ACCESS;
inline constexpr uint32_t kVariableNvBs = kVariableBs | EFI_VARIABLE_NON_VOLATILE;
inline constexpr uint32_t kVariableNvBsRt = kVariableBsRt | EFI_VARIABLE_NON_VOLATILE;

inline constexpr uint64_t EFI_OS_INDICATIONS_BOOT_TO_FW_UI = 0x01;

inline constexpr uint32_t EFI_BOOT_OPTION_SUPPORT_KEY = 0x001;
inline constexpr uint32_t EFI_BOOT_OPTION_SUPPORT_APP = 0x002;
inline constexpr uint32_t EFI_BOOT_OPTION_SUPPORT_COUNT = 0x300;

inline constexpr uint32_t LOAD_OPTION_ACTIVE = 0x01;
inline constexpr uint32_t LOAD_OPTION_FORCE_RECONNECT = 0x02;
inline constexpr uint32_t LOAD_OPTION_HIDDEN = 0x08;
inline constexpr uint32_t LOAD_OPTION_CATEGORY = 0x1F00;
inline constexpr uint32_t LOAD_OPTION_CATEGORY_APP = 0x0100;

enum EFI_RESET_TYPE : uint32_t { EfiResetCold, EfiResetWarm, EfiResetShutdown, EfiResetPlatformSpecific };

struct EFI_CAPSULE_HEADER {
    EFI_GUID CapsuleGuid;
    uint32_t HeaderSize;
    uint32_t Flags;
    uint32_t CapsuleImageSize;
};
static_assert(sizeof(EFI_CAPSULE_HEADER) == 28);

struct EFI_RUNTIME_SERVICES {
    EFI_TABLE_HEADER Hdr;

    EFI_STATUS (*GetTime)(EFI_TIME* time, EFI_TIME_CAPABILITIES* capabilities);
    EFI_STATUS (*SetTime)(const EFI_TIME* time);
    EFI_STATUS (*GetWakeupTime)(bool* enabled, bool* pending, EFI_TIME* time);
    EFI_STATUS (*SetWakeupTime)(bool enable, const EFI_TIME* time);

    void* SetVirtualAddressMap;
    void* ConvertPointer;

    EFI_STATUS(*GetVariable)
    (const char16_t* name, const EFI_GUID* vendor, uint32_t* attributes, size_t* size, void* data);
    EFI_STATUS (*GetNextVariableName)(size_t* nameSize, char16_t* name, EFI_GUID* vendor);
    EFI_STATUS(*SetVariable)
    (const char16_t* name, const EFI_GUID* vendor, uint32_t attributes, size_t size, const void* data);

    void* GetNextHighMonotonicCount;
    void (*ResetSystem)(EFI_RESET_TYPE type, EFI_STATUS status, size_t dataSize, const void* data);

    void* UpdateCapsule;
    void* QueryCapsuleCapabilities;
    void* QueryVariableInfo;
};
static_assert(sizeof(EFI_RUNTIME_SERVICES) == 136);

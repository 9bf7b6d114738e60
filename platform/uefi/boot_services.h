// The boot services table. Members that nothing here calls are untyped place holders.
#pragma once

#include "platform/uefi/protocols/device_path.h"
#include "platform/uefi/types.h"

inline constexpr EFI_TPL TPL_APPLICATION = 4;
inline constexpr EFI_TPL TPL_CALLBACK = 8;
inline constexpr EFI_TPL TPL_NOTIFY = 16;
inline constexpr EFI_TPL TPL_HIGH_LEVEL = 31;

inline constexpr uint32_t EVT_TIMER = 0x80000000;
inline constexpr uint32_t EVT_NOTIFY_WAIT = 0x00000100;
inline constexpr uint32_t EVT_NOTIFY_SIGNAL = 0x00000200;
inline constexpr uint32_t EVT_SIGNAL_EXIT_BOOT_SERVICES = 0x00000201;

inline constexpr EFI_GUID EFI_EVENT_GROUP_READY_TO_BOOT = "7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B"_guid;
inline constexpr EFI_GUID EFI_EVENT_GROUP_LEGACY_BOOT = "2A571201-4966-47F6-8B86-F31E41F32F10"_guid;

// SetTimer counts in units of 100 ns.
inline constexpr uint64_t kTimerUnitsPerMillisecond = 10'000;
inline constexpr uint64_t kTimerUnitsPerSecond = 1000 * kTimerUnitsPerMillisecond;

inline constexpr uint32_t EFI_OPEN_PROTOCOL_BY_HANDLE_PROTOCOL = 0x01;
inline constexpr uint32_t EFI_OPEN_PROTOCOL_GET_PROTOCOL = 0x02;
inline constexpr uint32_t EFI_OPEN_PROTOCOL_TEST_PROTOCOL = 0x04;
inline constexpr uint32_t EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER = 0x08;
inline constexpr uint32_t EFI_OPEN_PROTOCOL_BY_DRIVER = 0x10;
inline constexpr uint32_t EFI_OPEN_PROTOCOL_EXCLUSIVE = 0x20;

enum EFI_MEMORY_TYPE : uint32_t {
    EfiReservedMemoryType,
    EfiLoaderCode,
    EfiLoaderData,
    EfiBootServicesCode,
    EfiBootServicesData,
    EfiRuntimeServicesCode,
    EfiRuntimeServicesData,
    EfiConventionalMemory,
    EfiUnusableMemory,
    EfiACPIReclaimMemory,
    EfiACPIMemoryNVS,
};
enum EFI_ALLOCATE_TYPE : uint32_t { AllocateAnyPages, AllocateMaxAddress, AllocateAddress };
enum EFI_TIMER_DELAY : uint32_t { TimerCancel, TimerPeriodic, TimerRelative };
enum EFI_INTERFACE_TYPE : uint32_t { EFI_NATIVE_INTERFACE };
enum EFI_LOCATE_SEARCH_TYPE : uint32_t { AllHandles, ByRegisterNotify, ByProtocol };

inline constexpr size_t EFI_PAGE_SIZE = 4096;

using EFI_EVENT_NOTIFY = void (*)(EFI_EVENT event, void* context);

struct EFI_OPEN_PROTOCOL_INFORMATION_ENTRY {
    EFI_HANDLE AgentHandle;
    EFI_HANDLE ControllerHandle;
    uint32_t Attributes;
    uint32_t OpenCount;
};

struct EFI_MEMORY_DESCRIPTOR {
    uint32_t Type;
    uint64_t PhysicalStart;
    uint64_t VirtualStart;
    uint64_t NumberOfPages;
    uint64_t Attribute;
};

struct EFI_BOOT_SERVICES {
    EFI_TABLE_HEADER Hdr;

    EFI_TPL (*RaiseTPL)(EFI_TPL newTpl);
    void (*RestoreTPL)(EFI_TPL oldTpl);

    EFI_STATUS(*AllocatePages)
    (EFI_ALLOCATE_TYPE type, EFI_MEMORY_TYPE memoryType, size_t pages, EFI_PHYSICAL_ADDRESS* memory);
    EFI_STATUS (*FreePages)(EFI_PHYSICAL_ADDRESS memory, size_t pages);
    EFI_STATUS(*GetMemoryMap)
    (size_t* mapSize, EFI_MEMORY_DESCRIPTOR* map, size_t* mapKey, size_t* descriptorSize, uint32_t* version);
    EFI_STATUS (*AllocatePool)(EFI_MEMORY_TYPE poolType, size_t size, void** buffer);
    EFI_STATUS (*FreePool)(void* buffer);

    EFI_STATUS(*CreateEvent)
    (uint32_t type, EFI_TPL notifyTpl, EFI_EVENT_NOTIFY notify, void* context, EFI_EVENT* event);
    EFI_STATUS (*SetTimer)(EFI_EVENT event, EFI_TIMER_DELAY type, uint64_t triggerTime);
    EFI_STATUS (*WaitForEvent)(size_t count, EFI_EVENT* events, size_t* index);
    EFI_STATUS (*SignalEvent)(EFI_EVENT event);
    EFI_STATUS (*CloseEvent)(EFI_EVENT event);
    EFI_STATUS (*CheckEvent)(EFI_EVENT event);

    EFI_STATUS(*InstallProtocolInterface)
    (EFI_HANDLE* handle, const EFI_GUID* protocol, EFI_INTERFACE_TYPE type, void* interface);
    EFI_STATUS(*ReinstallProtocolInterface)
    (EFI_HANDLE handle, const EFI_GUID* protocol, void* oldInterface, void* newInterface);
    EFI_STATUS (*UninstallProtocolInterface)(EFI_HANDLE handle, const EFI_GUID* protocol, void* interface);
    EFI_STATUS (*HandleProtocol)(EFI_HANDLE handle, const EFI_GUID* protocol, void** interface);
    void* Reserved;
    EFI_STATUS (*RegisterProtocolNotify)(const EFI_GUID* protocol, EFI_EVENT event, void** registration);
    EFI_STATUS(*LocateHandle)
    (EFI_LOCATE_SEARCH_TYPE type, const EFI_GUID* protocol, void* searchKey, size_t* bufferSize, EFI_HANDLE* buffer);
    EFI_STATUS (*LocateDevicePath)(const EFI_GUID* protocol, const EFI_DEVICE_PATH_PROTOCOL** path, EFI_HANDLE* device);
    EFI_STATUS (*InstallConfigurationTable)(const EFI_GUID* guid, void* table);

    EFI_STATUS(*LoadImage)
    (bool bootPolicy, EFI_HANDLE parent, const EFI_DEVICE_PATH_PROTOCOL* path, const void* source, size_t sourceSize,
     EFI_HANDLE* image);
    EFI_STATUS (*StartImage)(EFI_HANDLE image, size_t* exitDataSize, char16_t** exitData);
    EFI_STATUS (*Exit)(EFI_HANDLE image, EFI_STATUS status, size_t exitDataSize, char16_t* exitData);
    EFI_STATUS (*UnloadImage)(EFI_HANDLE image);
    void* ExitBootServices;

    EFI_STATUS (*GetNextMonotonicCount)(uint64_t* count);
    EFI_STATUS (*Stall)(size_t microseconds);
    EFI_STATUS (*SetWatchdogTimer)(size_t seconds, uint64_t code, size_t dataSize, const char16_t* data);

    EFI_STATUS(*ConnectController)
    (EFI_HANDLE controller, EFI_HANDLE* drivers, const EFI_DEVICE_PATH_PROTOCOL* remainingPath, bool recursive);
    EFI_STATUS (*DisconnectController)(EFI_HANDLE controller, EFI_HANDLE driver, EFI_HANDLE child);

    EFI_STATUS(*OpenProtocol)
    (EFI_HANDLE handle, const EFI_GUID* protocol, void** interface, EFI_HANDLE agent, EFI_HANDLE controller,
     uint32_t attributes);
    EFI_STATUS (*CloseProtocol)(EFI_HANDLE handle, const EFI_GUID* protocol, EFI_HANDLE agent, EFI_HANDLE controller);
    EFI_STATUS(*OpenProtocolInformation)
    (EFI_HANDLE handle, const EFI_GUID* protocol, EFI_OPEN_PROTOCOL_INFORMATION_ENTRY** entries, size_t* count);

    EFI_STATUS (*ProtocolsPerHandle)(EFI_HANDLE handle, EFI_GUID*** protocols, size_t* count);
    EFI_STATUS(*LocateHandleBuffer)
    (EFI_LOCATE_SEARCH_TYPE type, const EFI_GUID* protocol, void* searchKey, size_t* count, EFI_HANDLE** handles);
    EFI_STATUS (*LocateProtocol)(const EFI_GUID* protocol, void* registration, void** interface);
    // Both take pairs of (GUID pointer, interface), ended by nullptr.
    EFI_STATUS (*InstallMultipleProtocolInterfaces)(EFI_HANDLE* handle, ...);
    EFI_STATUS (*UninstallMultipleProtocolInterfaces)(EFI_HANDLE handle, ...);

    EFI_STATUS (*CalculateCrc32)(const void* data, size_t size, uint32_t* crc);
    void (*CopyMem)(void* destination, const void* source, size_t size);
    void (*SetMem)(void* buffer, size_t size, uint8_t value);
    EFI_STATUS(*CreateEventEx)
    (uint32_t type, EFI_TPL notifyTpl, EFI_EVENT_NOTIFY notify, const void* context, const EFI_GUID* group,
     EFI_EVENT* event);
};
static_assert(sizeof(EFI_BOOT_SERVICES) == 376);

// Optional protocols through which the platform takes part in POST and in booting.
#pragma once

#include "platform/uefi/uefi.h"

// Starts the option when the boot flow leaves the booting to the platform.
struct BootLaunchHookProtocol {
    static constexpr EFI_GUID kGuid = "30CB7768-ECDE-445A-BAAC-665445095522"_guid;

    EFI_STATUS (*Launch)();
};

// A marker without an interface; present while an entry chosen from a boot menu runs.
struct BootOverrideProtocol {
    static constexpr EFI_GUID kGuid = "C8AC3A9A-3AEA-4526-A2A3-B57E7F68C37E"_guid;
};

// The platform's say in whether the power-on password is asked for.
struct HookPlatformProtocol {
    static constexpr EFI_GUID kGuid = "0302CB4F-AF05-4A16-99A9-31ADCF870890"_guid;

    uint8_t waiveUserPassword;
    uint8_t platformData[68];
    uint8_t forceUserPassword;  // 1 overrides the waiver.
};
static_assert(offsetof(HookPlatformProtocol, forceUserPassword) == 69);

struct SystemHookProtocolA {
    static constexpr EFI_GUID kGuid = "C7D5F90C-142D-4378-9CEA-50999C883913"_guid;

    // Runs with every poll of the POST keys.
    EFI_STATUS (*Poll)(SystemHookProtocolA* self, size_t reserved);
};

struct SystemHookProtocolB {
    static constexpr EFI_GUID kGuid = "A33319B5-8EE1-45E0-8C9F-809F5B0902CC"_guid;

    EFI_STATUS (*BeforeBoot)();
    EFI_STATUS (*AfterBoot)();
};

struct OS_LOADER_PATH_RECORD {
    uint8_t enabled;
    char16_t directory[128];
};

// Names a loader on a fixed disk that is to run ahead of every UEFI boot option.
struct OsLoaderPathProtocol {
    static constexpr EFI_GUID kGuid = "473A2909-ED0E-4A61-8792-DC3383C8C01A"_guid;

    EFI_STATUS (*SetupEntered)();
    void* reserved;
    bool (*ShouldLaunch)();
    EFI_STATUS (*GetRecord)(OS_LOADER_PATH_RECORD* record);
};

// A reset that the platform wants as soon as the POST screen is up.
struct PendingResetProtocol {
    static constexpr EFI_GUID kGuid = "6CECD5BB-28B5-479A-9532-699B9A0912DE"_guid;

    uint8_t pending;
    uint8_t resetType;
};

// Names both the protocol below and the "Exitflag" variable, which forbids its use.
inline constexpr EFI_GUID ExitFlagGuid = "01FA319E-C36C-4F19-9D9D-D0290DBEE928"_guid;

struct LEGACY_REGION_COPY {
    uint64_t address;
    uint64_t length;
};

// Places data in the E and F segments, where older operating systems look for their tables.
struct LegacyRegionCopyProtocol {
    static constexpr EFI_GUID kGuid = ExitFlagGuid;

    void* reserved;
    EFI_STATUS (*Copy)(const void* data, size_t alignment, size_t length, LEGACY_REGION_COPY* copy);
};

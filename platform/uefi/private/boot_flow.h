// The variables through which firmware steers the boot flow, and the events that it can watch on the way.
#pragma once

#include "platform/uefi/uefi.h"

// "BootFlow" and "TPMBootFlow", a u32 each. The second wins unless it is 0.
inline constexpr EFI_GUID BootFlowGuid = "EF152FB4-7B2F-427D-BDB4-7E0A05826E64"_guid;
inline constexpr EFI_GUID TpmBootFlowGuid = "B6460A49-0AC1-484F-AE58-F16EB239DB3D"_guid;

enum : uint32_t {
    BOOT_FLOW_NORMAL = 0,
    BOOT_FLOW_ERROR = 1,  // The machine stays in setup.
    BOOT_FLOW_RECOVERY = 2,
    BOOT_FLOW_FIRMWARE_UI = 4,
    BOOT_FLOW_NO_SETUP = 5,  // Boots at once and does not fall back to setup.
    BOOT_FLOW_BOOT_MENU = 6,
    BOOT_FLOW_PLATFORM_BOOT = 7,  // The platform starts the first option itself.
    BOOT_FLOW_SERVICE_PAGE = 9,
    BOOT_FLOW_HOT_KEY = 0xA,
    BOOT_FLOW_OEM_LOGO = 0xB,
    BOOT_FLOW_PLATFORM_KEY = 0x1005,
    BOOT_FLOW_FIRMWARE_UPDATE = 0xA001,
    BOOT_FLOW_MAIN_PAGE = 0xA002,
};

// "EnterYvUpdate", one byte: 1 opens the flash utility.
inline constexpr EFI_GUID EnterYvUpdateGuid = "96569704-FCF8-4D11-9972-95C0E1FF65B7"_guid;
// "CMOSfailflag", two bytes.
inline constexpr EFI_GUID CmosFailFlagGuid = "C89DC9C7-5105-472C-A743-B1621E142B41"_guid;

inline constexpr EFI_GUID BootFlowStartEventGuid = "FEF8E123-4A35-404C-9495-DCCE763711EF"_guid;
inline constexpr EFI_GUID PostKeyWaitStartEventGuid = "1CBFC9B6-7F1E-4E9E-801F-FBCE4D92A76D"_guid;
inline constexpr EFI_GUID PostKeyWaitEndEventGuid = "CAD40D6E-C871-4398-910D-2D74EE94711A"_guid;
inline constexpr EFI_GUID SetupEntryAnnounceGuid = "71202EEE-5F53-40D9-AB3D-9E0C26D96657"_guid;
inline constexpr EFI_GUID SetupExitedEventGuid = "03CCB061-CDA8-4C45-9609-ECDBCFD9E239"_guid;
inline constexpr EFI_GUID FirstBootReturnedEventGuid = "C48D651C-9D0E-4CE7-AD39-EDD1AB836B30"_guid;
inline constexpr EFI_GUID ShellFallbackEventGuid = "06449BC5-4494-4F8C-8773-1D2464C0E7EC"_guid;
inline constexpr EFI_GUID BeforeImageStartEventGuid = "3677770F-EFB2-43B2-B8AE-B302E9604882"_guid;
inline constexpr EFI_GUID AfterBootAttemptEventGuid = "8C12A959-70BC-4362-B437-B80514A1916E"_guid;
inline constexpr EFI_GUID ConInReadyEventGroupGuid = "1BB13967-8B24-411B-9828-18D285A9CC4D"_guid;

// The firmware file of the built-in shell.
inline constexpr EFI_GUID ShellFileGuid = "C57AD6B7-0515-40A8-9D21-551652854E37"_guid;

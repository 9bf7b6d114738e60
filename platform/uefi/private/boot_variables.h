// Vendor GUIDs of the variables that the setup driver keeps beside the load options.
#pragma once

#include "platform/uefi/uefi.h"

// "LegacyDevOrder", "LegacyDev" (the number of groups) and "LegacyGroup".
inline constexpr EFI_GUID LegacyDevOrderGuid = "A56074DB-65FE-45F7-BD21-2D2BDD8E9652"_guid;
// "DisabledDevs" (device paths, end to end) and "BootManager" (the number of boot options).
inline constexpr EFI_GUID DisabledDevsGuid = "B4909CF3-7B93-4751-9BD8-5BA8220B9BB2"_guid;
// "DriverManager": the number of driver options.
inline constexpr EFI_GUID DriverManagerGuid = "C0B4FB05-15E5-4588-9FE9-B3D39C067715"_guid;
// "BootNowCount": the number of boot-menu entries.
inline constexpr EFI_GUID BootNowCountGuid = "052E6EB0-F240-42C5-8309-45874545C6B4"_guid;
// "BbsPopupCalled" and "LastBoot".
inline constexpr EFI_GUID BootMenuStateGuid = "B540A530-6978-4DA7-91CB-7207D764D262"_guid;
// "SetUpdateCountVar": how often the settings were saved.
inline constexpr EFI_GUID SetUpdateCountVarGuid = "81C76078-BFDE-4368-9790-570914C01A65"_guid;
// "DrvHealthCtrlCnt": the number of controllers of the driver chosen on the driver-health page.
inline constexpr EFI_GUID DrvHealthCtrlCntGuid = "58279C2D-FB19-466E-B42E-CD437016DC25"_guid;
// "DefaultBootOrder": the order that loading the defaults restores.
inline constexpr EFI_GUID DefaultBootOrderGuid = "45CF35F6-0D6E-4D04-856A-0370A5B16F53"_guid;
inline constexpr EFI_GUID DefaultDriverOrderGuid = "DE788BED-B6E2-4290-BDC8-2ABB65D62178"_guid;
inline constexpr EFI_GUID DefaultLegacyDevOrderGuid = "3C4EAD08-45AE-4315-8D15-A60EAA8CAF69"_guid;
// The optional data by which the board knows the Boot#### options that it made for drives. It is a mark for the
// board alone: a loader started from such an option gets no load options, so that its own command line holds.
inline constexpr EFI_GUID BoardDriveOptionGuid = "A3E5D170-48B9-4C26-9F0A-75C8E1D3B694"_guid;

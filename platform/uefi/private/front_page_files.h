// The front page's pictures, each a file of its own in the firmware volume: the page's background, and a picture of
// each panel for each of its looks.
#pragma once

#include "platform/uefi/guid.h"

inline constexpr EFI_GUID FrontPageBackgroundFileGuid = "CDE07A03-2712-4071-8350-80B23E2A3B16"_guid;

inline constexpr EFI_GUID SetupPanelFileGuid = "7750CAF3-DD5F-4F5F-9E64-458D57710472"_guid;
inline constexpr EFI_GUID SetupPanelHoveredFileGuid = "615509C5-87E8-4C8A-AB29-EE274E624872"_guid;
inline constexpr EFI_GUID SetupPanelFocusedFileGuid = "54417E71-5093-4CA0-9F72-7A6E9857D7E7"_guid;
inline constexpr EFI_GUID ContinuePanelFileGuid = "DED7BE94-3F40-4DE3-B35B-D179D5B96AC4"_guid;
inline constexpr EFI_GUID ContinuePanelHoveredFileGuid = "3C4EB656-31CD-44D2-A9C2-11806175C4B4"_guid;
inline constexpr EFI_GUID ContinuePanelFocusedFileGuid = "54A0B117-524A-4AC8-9800-C536CCD9CBAF"_guid;
inline constexpr EFI_GUID ShellPanelFileGuid = "754789D6-BE9E-4FAA-A5E0-C8876BDFB862"_guid;
inline constexpr EFI_GUID ShellPanelHoveredFileGuid = "943C9B69-8CBB-4E11-844C-0CA738B21B1A"_guid;
inline constexpr EFI_GUID ShellPanelFocusedFileGuid = "C5283E13-8D5A-4821-80AD-D5650C2650A6"_guid;
inline constexpr EFI_GUID BootOrderPanelFileGuid = "D7C3891B-1F05-42DA-BAC2-2B6F36C7DBF4"_guid;
inline constexpr EFI_GUID BootOrderPanelHoveredFileGuid = "994760DF-3A3F-43DC-AEC3-71BF2958C662"_guid;
inline constexpr EFI_GUID BootOrderPanelFocusedFileGuid = "6B281F0D-1531-4363-B3C5-995B46970668"_guid;
inline constexpr EFI_GUID BootMenuPanelFileGuid = "08E1313D-C8A6-418F-B187-17A5C8CA59DC"_guid;
inline constexpr EFI_GUID BootMenuPanelHoveredFileGuid = "AA92E63E-9D1A-4BBF-B869-C5AAF9D8AF47"_guid;
inline constexpr EFI_GUID BootMenuPanelFocusedFileGuid = "DFEFA9A4-E7A2-4186-8C78-820F02635207"_guid;

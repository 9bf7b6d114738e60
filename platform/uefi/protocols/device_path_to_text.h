// Turns device paths into text; the results are pool memory.
#pragma once

#include "platform/uefi/protocols/device_path.h"

struct EFI_DEVICE_PATH_TO_TEXT_PROTOCOL {
    static constexpr EFI_GUID kGuid = "8B843E20-8132-4852-90CC-551A4E4A7F1C"_guid;

    char16_t* (*ConvertDeviceNodeToText)(const EFI_DEVICE_PATH_PROTOCOL* node, bool displayOnly, bool allowShortcuts);
    char16_t* (*ConvertDevicePathToText)(const EFI_DEVICE_PATH_PROTOCOL* path, bool displayOnly, bool allowShortcuts);
};

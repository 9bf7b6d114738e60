// The board's pictures, served as encoded files (PNG, BMP or JPEG) by image set and id.
#pragma once

#include "platform/uefi/uefi.h"

inline constexpr EFI_GUID DEFAULT_IMAGE_SET_GUID = "CC5840D2-D8EA-459E-BAF4-349AC710EBBE"_guid;

// The members take no interface pointer. Picture bytes stay the provider's and are valid until the set is closed.
struct ImageResourceProtocol {
    static constexpr EFI_GUID kGuid = "DE97C321-8C29-4AA7-8543-18F4C3949A18"_guid;

    void* reserved[16];
    EFI_STATUS (*OpenSet)(const EFI_GUID* set);
    EFI_STATUS (*GetImage)(const EFI_GUID* set, uint16_t id, const void** data, size_t* size);
    EFI_STATUS (*CloseSet)(const EFI_GUID* set);
    // For the frames of an animation: `id` names the frame, `index` is its place in its sequence.
    EFI_STATUS(*GetIndexedImage)
    (const EFI_GUID* set, uint16_t id, uint32_t count, uint32_t index, const void** data, size_t* size);
};
static_assert(offsetof(ImageResourceProtocol, OpenSet) == 16 * 8);
static_assert(sizeof(ImageResourceProtocol) == 20 * 8);

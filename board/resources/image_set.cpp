#include "board/resources/image_set.h"

#include "platform/runtime/byte_reader.h"
#include "platform/runtime/firmware_volume.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/image_resource.h"

namespace {

// The file holds a count, that many of these, and the pictures.
struct IndexEntry {
    uint32_t id;
    uint32_t offset;
    uint32_t size;
};
static_assert(sizeof(IndexEntry) == 12);

// The board has one set, whose GUID also names its file.
PoolBuffer gOpenSet;

EFI_STATUS OpenSet(const EFI_GUID* set) {
    if (*set != DEFAULT_IMAGE_SET_GUID) return EFI_NOT_FOUND;
    if (!gOpenSet) gOpenSet = ReadFirmwareSection(*set);
    return gOpenSet ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS CloseSet(const EFI_GUID* set) {
    if (*set != DEFAULT_IMAGE_SET_GUID) return EFI_NOT_FOUND;
    gOpenSet = {};
    return EFI_SUCCESS;
}

EFI_STATUS GetImage(const EFI_GUID* set, uint16_t id, const void** data, size_t* size) {
    if (*set != DEFAULT_IMAGE_SET_GUID) return EFI_NOT_FOUND;
    ByteReader in(gOpenSet.Bytes());
    for (uint32_t count = in.U32(); count > 0 && !in.Overran(); --count) {
        const auto entry = in.Read<IndexEntry>();
        if (entry.id != id) continue;
        in.Seek(entry.offset);
        *data = in.Bytes(entry.size).data();
        *size = entry.size;
        return in.Overran() ? EFI_VOLUME_CORRUPTED : EFI_SUCCESS;
    }
    return EFI_NOT_FOUND;
}

// Every frame of an animation is stored under its own id.
EFI_STATUS GetIndexedImage(const EFI_GUID* set, uint16_t id, uint32_t count, uint32_t index, const void** data,
                           size_t* size) {
    return index < count ? GetImage(set, id, data, size) : EFI_NOT_FOUND;
}

ImageResourceProtocol gImageResources = {
    .OpenSet = OpenSet,
    .GetImage = GetImage,
    .CloseSet = CloseSet,
    .GetIndexedImage = GetIndexedImage,
};

}  // namespace

void InstallImageResources() { InstallProtocol(&gImageResources); }

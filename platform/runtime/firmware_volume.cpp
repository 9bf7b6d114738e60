#include "platform/runtime/firmware_volume.h"

#include "platform/runtime/services.h"

PoolBuffer ReadFirmwareSection(const EFI_FIRMWARE_VOLUME2_PROTOCOL& volume, const EFI_GUID& file, EFI_SECTION_TYPE type,
                               size_t instance) {
    void* data = nullptr;
    size_t size = 0;
    uint32_t authentication = 0;
    if (EFI_ERROR(volume.ReadSection(&volume, &file, type, instance, &data, &size, &authentication))) return {};
    return PoolBuffer::Adopt(data, size);
}

PoolBuffer ReadFirmwareSection(const EFI_GUID& file, EFI_SECTION_TYPE type, size_t instance) {
    for (const EFI_HANDLE handle : HandlesWith(EFI_FIRMWARE_VOLUME2_PROTOCOL::kGuid)) {
        const auto* volume = HandleProtocol<EFI_FIRMWARE_VOLUME2_PROTOCOL>(handle);
        if (!volume) continue;
        if (PoolBuffer section = ReadFirmwareSection(*volume, file, type, instance)) return section;
    }
    return {};
}

#include "board/programs/flash_chip/flash_chip.h"

#include <algorithm>

#include "platform/runtime/byte_reader.h"
#include "platform/runtime/services.h"

std::optional<FlashChip> FlashChip::Find() {
    for (const EFI_HANDLE handle : HandlesWith(EFI_BLOCK_IO_PROTOCOL::kGuid)) {
        auto* disk = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(handle);
        // No stick and no partition may pass for the chip.
        if (!disk || disk->Media->RemovableMedia || disk->Media->LogicalPartition) continue;
        if (disk->Media->BlockSize == 0 || kFlashSectorSize % disk->Media->BlockSize != 0) continue;
        const FlashChip chip(disk);
        const PoolBuffer label = chip.Read(0, sizeof(kFlashLabel));
        if (ByteReader(label.Bytes()).AsciiString() == kFlashLabel) return chip;
    }
    return std::nullopt;
}

std::optional<FlashSlot> FlashChip::ReadSlotInUse() const {
    FlashSlot slots[kFlashSlotCount];
    for (uint32_t index = 0; index < kFlashSlotCount; ++index) {
        const PoolBuffer sector = Read(SlotOffset(index), sizeof(FlashSlotHeader));
        slots[index] = {index, ByteReader(sector.Bytes()).Read<FlashSlotHeader>()};
    }
    std::ranges::sort(slots, std::greater(), [](const FlashSlot& slot) { return slot.header.sequence; });

    for (FlashSlot& slot : slots) {
        const FlashSlotHeader& header = slot.header;
        if (header.signature != kFlashSlotSignature || header.volumeSize > kFlashSlotSize - kFlashSectorSize) continue;
        slot.volume = Read(SlotOffset(slot.index) + kFlashSectorSize, header.volumeSize);
        if (slot.volume && Crc32(slot.volume.data(), header.volumeSize) == header.volumeCrc) return std::move(slot);
    }
    return std::nullopt;
}

PoolBuffer FlashChip::Read(uint64_t offset, size_t size) const {
    PoolBuffer sectors = PoolBuffer::Allocate((size + kFlashSectorSize - 1) / kFlashSectorSize * kFlashSectorSize);
    const EFI_BLOCK_IO_MEDIA& media = *disk_->Media;
    if (!sectors ||
        EFI_ERROR(disk_->ReadBlocks(disk_, media.MediaId, offset / media.BlockSize, sectors.size(), sectors.data())))
        return {};
    return sectors;
}

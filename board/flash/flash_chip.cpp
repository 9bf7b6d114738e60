#include "board/flash/flash_chip.h"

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
        if (header.signature != kFlashSlotSignature || header.volumeSize > kLargestFlashVolume) continue;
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

EFI_STATUS FlashChip::Write(std::span<const uint8_t> volume, volatile uint32_t& remainingSteps,
                            void (*progress)()) const {
    if (volume.size() > kLargestFlashVolume || volume.size() % kFlashSectorSize != 0) return EFI_BAD_BUFFER_SIZE;
    // Not knowing which slot is in use, we could overwrite the only whole firmware.
    const std::optional<FlashSlot> inUse = ReadSlotInUse();
    if (!inUse) return EFI_DEVICE_ERROR;
    const uint32_t index = (inUse->index + 1) % kFlashSlotCount;

    EFI_STATUS status = WriteHeader(index, {});
    for (size_t done = 0; done < volume.size() && !EFI_ERROR(status); done += kStepSize) {
        const std::span<const uint8_t> step = volume.subspan(done, std::min(kStepSize, volume.size() - done));
        status = WriteAndVerify(SlotOffset(index) + kFlashSectorSize + done, step);
        remainingSteps = StepsToWrite(volume.size() - done - step.size());
        progress();
    }
    if (EFI_ERROR(status)) return status;
    return WriteHeader(index, {kFlashSlotSignature, inUse->header.sequence + 1, static_cast<uint32_t>(volume.size()),
                               Crc32(volume.data(), volume.size())});
}

EFI_STATUS FlashChip::WriteAndVerify(uint64_t offset, std::span<const uint8_t> sectors) const {
    const EFI_BLOCK_IO_MEDIA& media = *disk_->Media;
    EFI_STATUS status =
        disk_->WriteBlocks(disk_, media.MediaId, offset / media.BlockSize, sectors.size(), sectors.data());
    if (!EFI_ERROR(status)) status = disk_->FlushBlocks(disk_);
    if (EFI_ERROR(status)) return status;
    return std::ranges::equal(Read(offset, sectors.size()), sectors) ? EFI_SUCCESS : EFI_DEVICE_ERROR;
}

EFI_STATUS FlashChip::WriteHeader(uint32_t index, const FlashSlotHeader& header) const {
    PoolBuffer sector = PoolBuffer::Copy(BytesOf(header));
    if (!sector || !sector.Resize(kFlashSectorSize)) return EFI_OUT_OF_RESOURCES;
    return WriteAndVerify(SlotOffset(index), sector.Bytes());
}

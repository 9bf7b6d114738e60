// The flash chip, for which a raw disk stands. It has two slots: an update goes into the one that is not in use and
// takes over only when it is whole, so a power cut leaves the old or the new firmware.
#pragma once

#include <optional>

#include "platform/runtime/pool.h"
#include "platform/uefi/private/flash.h"
#include "platform/uefi/protocols/block_io.h"

// The chip starts with its label. Each slot starts with its header; the firmware volume follows a sector later.
inline constexpr char kFlashLabel[] = "FIRMWARE FLASH";
inline constexpr uint32_t kFlashSectorSize = 4096;
inline constexpr uint32_t kFlashSlotSize = 16 << 20;
inline constexpr uint32_t kLargestFlashVolume = kFlashSlotSize - kFlashSectorSize;
static_assert(kLargestFlashVolume == kLargestFirmwareImage, "the setup refuses downloads by the chip's size");
inline constexpr uint32_t kFlashSlotCount = 2;
inline constexpr uint32_t kFlashSlotSignature = 0x544F4C53;  // "SLOT"

struct FlashSlotHeader {
    uint32_t signature;
    uint32_t sequence;  // The whole slot with the highest one is in use.
    uint32_t volumeSize;
    uint32_t volumeCrc;
};
static_assert(sizeof(FlashSlotHeader) == 16);

struct FlashSlot {
    uint32_t index;
    FlashSlotHeader header;
    PoolBuffer volume;
};

class FlashChip {
public:
    static std::optional<FlashChip> Find();

    // Nothing when neither slot holds a whole volume.
    std::optional<FlashSlot> ReadSlotInUse() const;

    // Makes the volume, a whole number of sectors, the one in use. After each of its steps it lowers `remainingSteps`
    // and calls `progress`.
    EFI_STATUS Write(std::span<const uint8_t> volume, volatile uint32_t& remainingSteps, void (*progress)()) const;
    static uint32_t StepsToWrite(size_t size) { return static_cast<uint32_t>((size + kStepSize - 1) / kStepSize); }

private:
    static constexpr size_t kStepSize = 16 * kFlashSectorSize;

    explicit FlashChip(EFI_BLOCK_IO_PROTOCOL* disk) : disk_(disk) {}

    static constexpr uint64_t SlotOffset(uint32_t index) { return kFlashSectorSize + uint64_t{index} * kFlashSlotSize; }
    // Whole sectors, enough for `size` bytes; empty on failure.
    PoolBuffer Read(uint64_t offset, size_t size) const;
    EFI_STATUS WriteAndVerify(uint64_t offset, std::span<const uint8_t> sectors) const;
    EFI_STATUS WriteHeader(uint32_t index, const FlashSlotHeader& header) const;

    EFI_BLOCK_IO_PROTOCOL* disk_;
};

#include "platform/uefi/private/flash.h"
#include "board/flash/flash_chip.h"
#include "platform/build_settings.h"
#include "platform/runtime/byte_writer.h"
#include "tests/sim/firmware_images.h"
#include "tests/sim/machine.h"

namespace {

using namespace sim;

Bytes VolumeFilledWith(uint8_t value) {
    return FirmwareVolume({FirmwareFile({1}, EFI_FV_FILETYPE_RAW, {Bytes(150'000, value)})});
}

// A chip that can lose its power in the middle of a write.
class FlashTest : public MachineTest {
protected:
    FlashTest() {
        instance = this;
        machine.PowerOn(Boot::BoardOnly);
        machine.handles.Install(&disk_);
        flash = LocateProtocol<FlashProtocol>();
        const FlashSlotHeader header{kFlashSlotSignature, 1, static_cast<uint32_t>(old.size()),
                                     Crc32(old.data(), old.size())};
        std::ranges::copy(kFlashLabel, chip.begin());
        std::ranges::copy(BytesOf(header), chip.begin() + kFlashSectorSize);
        std::ranges::copy(old, chip.begin() + 2 * kFlashSectorSize);
    }

    // What the loader would start.
    static Bytes InUse() {
        const std::optional<FlashSlot> slot = FlashChip::Find()->ReadSlotInUse();
        return slot ? Bytes(slot->volume.begin(), slot->volume.end()) : Bytes();
    }
    EFI_STATUS Flash(const Bytes& file) {
        return flash->Flash(
            file.data(), [] {}, kFlashMode);
    }

    const Bytes old = VolumeFilledWith(1);
    Bytes chip = Bytes(kFlashSectorSize + kFlashSlotSize + (1 << 20));
    size_t bytesUntilPowerCut = SIZE_MAX;
    FlashProtocol* flash;

private:
    static inline FlashTest* instance;
    EFI_BLOCK_IO_MEDIA media_{.MediaPresent = true, .BlockSize = 512};
    EFI_BLOCK_IO_PROTOCOL disk_{
        .Media = &media_,
        .ReadBlocks =
            [](auto*, uint32_t, EFI_LBA lba, size_t size, void* buffer) {
                std::memcpy(buffer, &instance->chip[lba * 512], size);
                return EFI_SUCCESS;
            },
        .WriteBlocks =
            [](auto*, uint32_t, EFI_LBA lba, size_t size, const void* buffer) {
                const size_t written = std::min(size, instance->bytesUntilPowerCut);
                std::memcpy(&instance->chip[lba * 512], buffer, written);
                instance->bytesUntilPowerCut -= written;
                return EFI_SUCCESS;
            },
        .FlushBlocks = kSucceeds,
    };
};

TEST_F(FlashTest, APowerCutAnywhereLeavesTheOldOrTheNewFirmware) {
    Bytes current = old;
    uint8_t generation = 2;
    for (const size_t cut : {size_t{0}, size_t{6}, size_t{70'000}, SIZE_MAX, size_t{5000},
                             kFlashSectorSize + old.size(), kFlashSectorSize + old.size() + 9, SIZE_MAX, SIZE_MAX}) {
        const Bytes next = VolumeFilledWith(generation++);
        bytesUntilPowerCut = cut;
        const bool succeeded = Flash(UpdateFile(next, kBoardModel)) == EFI_SUCCESS;
        EXPECT_EQ(succeeded, cut == SIZE_MAX) << cut;
        if (succeeded) current = next;
        EXPECT_TRUE(InUse() == current) << cut;
    }
    EXPECT_EQ(uint32_t{*flash->info->remainingWork}, 0u);
}

TEST_F(FlashTest, ADamagedOrForeignFileNeverReachesTheChip) {
    Bytes damaged = UpdateFile(VolumeFilledWith(2), kBoardModel);
    damaged[100'000] ^= 1;
    const Bytes before = chip;
    for (const auto& [file, text] :
         {std::pair(damaged, "The update file is damaged."),
          {UpdateFile(VolumeFilledWith(2), "OTHER"), "The update file is for another board."},
          {VolumeFilledWith(2), "This is not an update file."}}) {
        EXPECT_NE(flash->Check(
                      file.data(), [] {}, kFlashMode),
                  EFI_SUCCESS);
        EXPECT_NE(Flash(file), EFI_SUCCESS);
        EXPECT_EQ(std::string_view(+flash->info->errorText), text);
    }
    EXPECT_TRUE(chip == before);
}

}  // namespace

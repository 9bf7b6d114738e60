#include "board/flash/flash_driver.h"

#include "board/flash/flash_chip.h"
#include "platform/build_settings.h"
#include "platform/runtime/byte_reader.h"
#include "platform/runtime/services.h"
#include "platform/runtime/text.h"
#include "platform/uefi/firmware_file.h"

namespace {

uint32_t gOptions;
volatile uint32_t gRemainingWork;

FLASH_INFO gInfo = {
    .versionMajor = kVersionMajor,
    .versionMinor = kVersionMinor,
    .buildDate = kBuildDate,
    .options = &gOptions,
    .remainingWork = &gRemainingWork,
    .model = kBoardModel,
    .errorText = "",
};

EFI_STATUS Fail(EFI_STATUS status, const char* text) {
    gInfo.errorText = text;
    return status;
}

// The interface gives no length. The caller has found this driver in the file's volume, so that volume is whole,
// and nothing beyond it is read.
EFI_STATUS FindCheckedVolume(const void* file, std::span<const uint8_t>& volume) {
    const auto* bytes = static_cast<const uint8_t*>(file);
    const auto header = ByteReader(bytes, sizeof(UpdateFileHeader)).Read<UpdateFileHeader>();
    const size_t offset = header.common.imageOffset;
    if (header.common.guid != FwImageCapsuleGuid || offset != kFlashSectorSize) {
        return Fail(EFI_UNSUPPORTED, "This is not an update file.");
    }
    const auto volumeHeader =
        ByteReader(bytes + offset, sizeof(EFI_FIRMWARE_VOLUME_HEADER)).Read<EFI_FIRMWARE_VOLUME_HEADER>();
    const size_t covered = offsetof(UpdateFileHeader, model);
    if (volumeHeader.Signature != EFI_FVH_SIGNATURE || volumeHeader.FvLength > kLargestFlashVolume ||
        offset + volumeHeader.FvLength != header.common.fileSize ||
        Crc32(bytes + covered, header.common.fileSize - covered) != header.crc) {
        return Fail(EFI_CRC_ERROR, "The update file is damaged.");
    }
    const auto* board = LocateProtocol<BoardIdentityProtocol>();
    if (!board || BoundedText(header.model, sizeof(header.model)) != board->model) {
        return Fail(EFI_INCOMPATIBLE_VERSION, "The update file is for another board.");
    }
    volume = {bytes + offset, volumeHeader.FvLength};
    gRemainingWork = FlashChip::StepsToWrite(volume.size());
    return EFI_SUCCESS;
}

EFI_STATUS Check(const void* file, void (*)(), size_t) {
    std::span<const uint8_t> volume;
    return FindCheckedVolume(file, volume);
}

EFI_STATUS Flash(const void* file, void (*progress)(), size_t) {
    std::span<const uint8_t> volume;
    EFI_STATUS status = FindCheckedVolume(file, volume);
    if (EFI_ERROR(status)) return status;
    const std::optional<FlashChip> chip = FlashChip::Find();
    if (!chip) return Fail(EFI_NOT_FOUND, "The flash chip does not answer.");
    status = chip->Write(volume, gRemainingWork, progress);
    return EFI_ERROR(status) ? Fail(status, "The flash chip could not be written. The old firmware stays in use.")
                             : status;
}

FlashProtocol gFlash = {.info = &gInfo, .Flash = Flash, .Check = Check};
BoardIdentityProtocol gIdentity = {kBoardModel};

}  // namespace

void InstallBoardIdentity() { InstallProtocol(&gIdentity); }

EFI_STATUS InstallFlashDriver() { return InstallProtocol(&gFlash); }

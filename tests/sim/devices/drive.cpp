/*
 * Simulates a disk for the firmware under test by publishing protocol handles for it. PowerOn and
 * Plug lead to Connect, which puts Disk Info and the whole-drive extent on one handle and, when
 * the drive is formatted, the partition extent and the file system on a second. Both extents turn
 * block calls into byte calls and keep sectors in the one sparse map of the drive, so data written
 * through the partition is visible through the whole drive. Unplug removes the handles again,
 * while PowerOff just forgets them.
 */
#include "tests/sim/devices/drive.h"

#include <algorithm>
#include <array>

#include "tests/sim/firmware/device_paths.h"
#include "tests/sim/firmware/handles.h"

namespace sim {
namespace {

constexpr uint32_t kSectorSize = 512;
constexpr uint32_t kMediaId = 1;
constexpr uint64_t kRevision = 0x10000;
constexpr EFI_LBA kPartitionStart = 2048;
constexpr uint64_t kDiskSectors = 976'773'168, kStickSectors = 15'728'640;
constexpr uint8_t kScsiCommands = 0x06, kBulkOnly = 0x50;

// Word offsets in the answer to IDENTIFY DEVICE.
constexpr size_t kSerialWord = 10, kModelWord = 27, kSectors28Word = 60, kFeaturesWord = 83, kSectors48Word = 100;
constexpr uint16_t kHas48BitAddresses = 0x4400;

// Also cuts a longer text, so a model of 50 characters cannot run past its field of 40.
std::string Padded(std::string text, size_t length) {
    text.resize(length, ' ');
    return text;
}

// ATA text has the first character of each pair in the high byte: "AB" becomes the word 0x4142.
// Callers pad to an even length.
void PutAtaText(uint16_t* words, const std::string& text) {
    for (size_t i = 0; i < text.size(); i += 2) *words++ = text[i] << 8 | text[i + 1];
}

EFI_STATUS CopyOut32(ByteSpan data, uint32_t* size, void* buffer) {
    // The old value is the room in the buffer and must be saved before the full length replaces
    // it. The caller learns the length needed even if the copy fails.
    size_t room = *size;
    *size = data.size();
    return CopyOut(data, &room, buffer);
}

}  // namespace

Bytes SataControllerPath() { return Path({PciRootNode(), PciNode(0x11, 0)}); }

// The serial follows from the port, so port 3 gives "SIM00003". Members initialize in the order of
// their declaration, and bus and port come before those that use them.
Drive::Drive(Bus onBus, uint8_t atPort, std::string name)
    : bus(onBus),
      port(atPort),
      model(std::move(name)),
      serial(Printf("SIM%05u", port)),
      sectors(bus == Bus::Sata ? kDiskSectors : kStickSectors),
      controllerPath(SataControllerPath()),
      usb_(port, USB_CLASS_MASS_STORAGE, kScsiCommands, kBulkOnly) {}

Bytes Drive::DevicePath() const {
    if (bus == Bus::Usb) return usb_.DevicePath();
    // In IDE mode port 3 becomes channel 1, device 1. WhichIde must split the port in the same
    // way.
    return Extend(controllerPath, ideMode ? AtapiNode(port % 2, port / 2) : SataNode(port));
}

Bytes Drive::PartitionPath() const {
    EFI_GUID signature = "00000000-0000-4C21-8B55-7E90C4D2A613"_guid;
    // Port and bus go into the signature so that drives differing in either get distinct partition
    // paths.
    signature.Data1 = port + 1;
    signature.Data2 = static_cast<uint16_t>(bus);
    // Unsigned, so the drive must have more than 2048 sectors.
    const uint64_t size = sectors - kPartitionStart;
    return Extend(DevicePath(),
                  isDisc ? CdRomNode(kPartitionStart, size) : PartitionNode(1, kPartitionStart, size, signature));
}

Bytes Drive::FilePath(const std::u16string& name) const { return Extend(PartitionPath(), FileNode(name)); }

void Drive::PowerOn() {
    powered_ = true;
    if (files.mediaPresent) Connect();
}

void Drive::PowerOff() {
    // The files and the written sectors stay for the next boot; only handles and open files go.
    powered_ = false;
    handle = partitionHandle = nullptr;
    files.CloseAll();
}

void Drive::Plug() {
    files.mediaPresent = true;
    // The check for a handle makes a second Plug harmless. Before power-on just the flag changes,
    // and PowerOn connects later.
    if (powered_ && !handle) Connect();
}

void Drive::Unplug() {
    // Open files are not closed here. Their reads and writes fail with EFI_NO_MEDIA from now on,
    // because the file system looks at this flag.
    files.mediaPresent = false;
    if (handle) Handles::Get().RemoveHandle(handle);
    if (partitionHandle) Handles::Get().RemoveHandle(partitionHandle);
    handle = partitionHandle = nullptr;
}

void Drive::Connect() {
    // Assigns the protocol part alone and leaves the rest of the Instance as it is.
    static_cast<EFI_DISK_INFO_PROTOCOL&>(diskInfo_) = {
        .Interface = bus == Bus::Usb ? EFI_DISK_INFO_USB_INTERFACE_GUID : EFI_DISK_INFO_AHCI_INTERFACE_GUID,
        .Inquiry = kMethod<&Drive::Inquiry>,
        .Identify = kMethod<&Drive::Identify>,
        .SenseData = kUnsupported,
        .WhichIde = kMethod<&Drive::WhichIde>,
    };
    Handles& handles = Handles::Get();
    handle = bus == Bus::Usb ? usb_.Install(model) : handles.InstallPath(DevicePath());
    handles.Install(&diskInfo_, handle);
    whole_.Install(handle, 0);
    // An unformatted drive has no partition handle, and so no file system either.
    if (!formatted) return;
    partitionHandle = handles.InstallPath(PartitionPath());
    partition_.Install(partitionHandle, kPartitionStart);
    handles.Install(files.Protocol(), partitionHandle);
}

EFI_STATUS Drive::Identify(void* data, uint32_t* size) {
    if (bus != Bus::Sata) return EFI_NOT_FOUND;
    std::array<uint16_t, kSectorSize / 2> words{};
    PutAtaText(&words[kSerialWord], Padded(serial, 20));
    PutAtaText(&words[kModelWord], Padded(model, 40));
    // The 28-bit field holds at most 268,435,455, so a disk of 976,773,168 sectors reports that
    // limit here and its true count in the 48-bit field.
    const uint32_t sectors28 = std::min<uint64_t>(sectors, 0x0FFFFFFF);
    std::memcpy(&words[kSectors28Word], &sectors28, sizeof sectors28);
    std::memcpy(&words[kSectors48Word], &sectors, sizeof sectors);
    words[kFeaturesWord] = kHas48BitAddresses;
    return CopyOut32(BytesOf(words), size, data);
}

EFI_STATUS Drive::Inquiry(void* data, uint32_t* size) {
    if (bus != Bus::Usb) return EFI_NOT_FOUND;
    Bytes answer{0x00, 0x80, 0x04, 0x02, 31, 0, 0, 0};  // A removable disk; 31 more bytes.
    // Vendor, model and revision bring the answer to 8 + 8 + 16 + 4 = 36 bytes, which agrees with
    // the length byte: 31 bytes follow the first five.
    Append(answer, ToBytes(Padded("", 8) + Padded(model, 16) + "1.00"));
    return CopyOut32(answer, size, data);
}

EFI_STATUS Drive::WhichIde(uint32_t* channel, uint32_t* device) {
    if (bus != Bus::Sata) return EFI_UNSUPPORTED;
    *channel = ideMode ? port % 2 : port;
    *device = ideMode ? port / 2 : 0;
    return EFI_SUCCESS;
}

// The protocols point at this object's media record, so the extent must not move. ReadOnly and the
// size are taken at this moment; a later change to the drive shows after the next Connect. Blocks
// count from the start of the extent: the last one of a default SATA partition is 976,773,168 -
// 2048 - 1 = 976,771,119.
void Drive::Extent::Install(EFI_HANDLE on, EFI_LBA start) {
    start_ = start;
    media_ = {.MediaId = kMediaId,
              .RemovableMedia = drive_.bus == Bus::Usb,
              .MediaPresent = true,
              .LogicalPartition = start != 0,
              .ReadOnly = drive_.files.readOnly,
              .BlockSize = kSectorSize,
              .LastBlock = drive_.sectors - start - 1};
    blockIo_.Revision = diskIo_.Revision = kRevision;
    blockIo_.Media = &media_;
    blockIo_.Reset = kSucceeds;
    blockIo_.FlushBlocks = kSucceeds;
    blockIo_.ReadBlocks = kMethod<&Extent::ReadBlocks>;
    blockIo_.WriteBlocks = kMethod<&Extent::WriteBlocks>;
    diskIo_.ReadDisk = kMethod<&Extent::ReadDisk>;
    diskIo_.WriteDisk = kMethod<&Extent::WriteDisk>;
    Handles::Get().Install(&blockIo_, Handles::Get().Install(&diskIo_, on));
}

EFI_STATUS Drive::Extent::Check(uint32_t mediaId, uint64_t offset, size_t size) const {
    // Both extents depend on the whole-drive handle, which is null after Unplug or PowerOff.
    if (!drive_.handle) return EFI_NO_MEDIA;
    if (mediaId != kMediaId) return EFI_MEDIA_CHANGED;
    const uint64_t end = (media_.LastBlock + 1) * kSectorSize;
    // Comparing with the space left avoids the overflow that offset + size could have. An empty
    // transfer exactly at the end is valid.
    return offset <= end && size <= end - offset ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
}

EFI_STATUS Drive::Extent::ReadBlocks(uint32_t mediaId, EFI_LBA lba, size_t size, void* buffer) {
    return size % kSectorSize ? EFI_BAD_BUFFER_SIZE : ReadDisk(mediaId, lba * kSectorSize, size, buffer);
}

EFI_STATUS Drive::Extent::WriteBlocks(uint32_t mediaId, EFI_LBA lba, size_t size, const void* buffer) {
    return size % kSectorSize ? EFI_BAD_BUFFER_SIZE : WriteDisk(mediaId, lba * kSectorSize, size, buffer);
}

EFI_STATUS Drive::Extent::ReadDisk(uint32_t mediaId, uint64_t offset, size_t size, void* buffer) {
    if (const EFI_STATUS status = Check(mediaId, offset, size); EFI_ERROR(status)) return status;
    for (size_t done = 0, part = 0; done < size; done += part) {
        const size_t within = (offset + done) % kSectorSize;
        // Stops each part at a sector border: 100 bytes from offset 500 are read as 12 and then
        // 88.
        part = std::min(size - done, kSectorSize - within);
        const auto sector = drive_.blocks.find(start_ + (offset + done) / kSectorSize);
        uint8_t* out = static_cast<uint8_t*>(buffer) + done;
        // A sector never written reads as zeros and gains no entry in the map.
        sector == drive_.blocks.end() ? std::memset(out, 0, part) : std::memcpy(out, &sector->second.at(within), part);
    }
    return EFI_SUCCESS;
}

EFI_STATUS Drive::Extent::WriteDisk(uint32_t mediaId, uint64_t offset, size_t size, const void* buffer) {
    if (const EFI_STATUS status = Check(mediaId, offset, size); EFI_ERROR(status)) return status;
    // Comes after Check, so missing media or a bad range is reported before write protection.
    if (media_.ReadOnly) return EFI_WRITE_PROTECTED;
    for (size_t done = 0, part = 0; done < size; done += part) {
        const size_t within = (offset + done) % kSectorSize;
        part = std::min(size - done, kSectorSize - within);
        Bytes& sector = drive_.blocks[start_ + (offset + done) / kSectorSize];
        // Fills a new sector with zeros and leaves an existing one alone, so a partial write keeps
        // the bytes around it.
        sector.resize(kSectorSize);
        std::memcpy(&sector[within], static_cast<const uint8_t*>(buffer) + done, part);
    }
    return EFI_SUCCESS;
}

}  // namespace sim

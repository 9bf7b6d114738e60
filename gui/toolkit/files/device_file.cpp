#include "gui/toolkit/files/device_file.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "gui/toolkit/value.h"
#include "platform/graphics/file_port.h"
#include "platform/runtime/device_path.h"
#include "platform/runtime/file.h"
#include "platform/runtime/firmware_volume.h"
#include "platform/runtime/hardware.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "platform/runtime/text.h"
#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/file_system.h"
#include "platform/uefi/protocols/load_file.h"

namespace {

class VolumeFile final : public DeviceFile {
public:
    VolumeFile(File file, uint64_t size) : DeviceFile(size), file_(std::move(file)) {}

private:
    EFI_STATUS ReadAt(uint64_t position, std::span<uint8_t> buffer) override {
        size_t count = buffer.size();
        EFI_STATUS status = file_->SetPosition(file_.Get(), position);
        if (!EFI_ERROR(status)) status = file_->Read(file_.Get(), &count, buffer.data());
        return EFI_ERROR(status) || count == buffer.size() ? status : EFI_END_OF_FILE;
    }

    File file_;
};

class BufferedFile : public DeviceFile {
public:
    explicit BufferedFile(PoolBuffer bytes) : DeviceFile(bytes.size()), bytes_(std::move(bytes)) {}

private:
    EFI_STATUS ReadAt(uint64_t position, std::span<uint8_t> buffer) override {
        std::copy_n(bytes_.data() + position, buffer.size(), buffer.data());
        return EFI_SUCCESS;
    }

    PoolBuffer bytes_;
};

class LoadedFile final : public BufferedFile {
public:
    using BufferedFile::BufferedFile;
    EFI_STATUS Seek(uint64_t /*offset*/, uint32_t /*whence*/) override { return EFI_UNSUPPORTED; }
};

class MemoryRange final : public DeviceFile {
public:
    MemoryRange(uint64_t address, uint64_t size) : DeviceFile(size), address_(address) {}

private:
    EFI_STATUS ReadAt(uint64_t position, std::span<uint8_t> buffer) override {
        ReadPhysicalMemory(address_ + position, buffer.data(), buffer.size());
        return EFI_SUCCESS;
    }

    uint64_t address_;
};

class DiskRange final : public DeviceFile {
public:
    DiskRange(EFI_DISK_IO_PROTOCOL* disk, uint32_t mediaId, uint64_t offset, uint64_t size)
        : DeviceFile(size), disk_(disk), mediaId_(mediaId), offset_(offset) {}

private:
    EFI_STATUS ReadAt(uint64_t position, std::span<uint8_t> buffer) override {
        return disk_->ReadDisk(disk_, mediaId_, offset_ + position, buffer.size(), buffer.data());
    }

    EFI_DISK_IO_PROTOCOL* disk_;
    uint32_t mediaId_;
    uint64_t offset_;
};

// Takes the text up to the next colon, and the colon.
std::string_view TakeField(std::string_view& text) {
    const std::string_view field = text.substr(0, text.find(':'));
    text.remove_prefix(std::min(field.size() + 1, text.size()));
    return field;
}

std::optional<uint64_t> HexNumber(std::string_view text) { return ParseHex(Widen(text)); }

bool HasPrefix(std::string_view text, std::string_view prefix) {
    return EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// The handle that the first number in the device's name stands for, or null.
EFI_HANDLE NumberedHandle(std::string_view device, const EFI_GUID& protocol) {
    const std::vector<EFI_HANDLE> handles = HandlesWith(protocol);
    auto digit = std::ranges::find_if(device, IsDigit);
    if (digit == device.end()) return nullptr;
    size_t number = 0;
    for (; digit != device.end() && IsDigit(*digit) && number < handles.size(); ++digit) {
        number = number * 10 + (*digit - '0');
    }
    return number < handles.size() ? handles[number] : nullptr;
}

// An underscore in the name stands for a space in the label.
EFI_HANDLE FindLabelledVolume(std::string_view name) {
    constexpr size_t kLabelOffset = offsetof(EFI_FILE_SYSTEM_INFO, VolumeLabel);
    for (const EFI_HANDLE volume : HandlesWith(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid)) {
        const PoolBuffer info = File::OpenVolume(volume).GetInfo(EFI_FILE_SYSTEM_INFO::kGuid);
        if (info.size() <= kLabelOffset) continue;
        const std::string label = Narrow(ValueAsText(info.Bytes().subspan(kLabelOffset)));
        const auto same = [](char given, char actual) { return given == actual || (given == '_' && actual == ' '); };
        if (std::ranges::equal(name, label, same)) return volume;
    }
    return nullptr;
}

std::unique_ptr<DeviceFile> OpenSfsFile(EFI_HANDLE volume, std::string_view path, uint64_t mode) {
    if (!volume) return nullptr;
    File file = File::OpenVolume(volume).Open(path.empty() ? u"\\" : Widen(path).c_str(), mode);
    const PoolBuffer info = file.GetInfo(EFI_FILE_INFO::kGuid);
    if (!info.As<EFI_FILE_INFO>()) return nullptr;
    return std::make_unique<VolumeFile>(std::move(file), info.As<EFI_FILE_INFO>()->FileSize);
}

std::string WithoutDashes(std::string text) {
    std::erase(text, '-');
    return text;
}

std::optional<EFI_GUID> FindFirmwareFile(const EFI_FIRMWARE_VOLUME2_PROTOCOL& volume, std::string_view name) {
    const std::string digits = WithoutDashes(std::string(name));
    PoolBuffer key = PoolBuffer::Allocate(volume.KeySize);
    while (key) {
        EFI_FV_FILETYPE type = EFI_FV_FILETYPE_ALL;
        EFI_GUID file{};
        uint32_t attributes = 0;
        size_t size = 0;
        if (EFI_ERROR(volume.GetNextFile(&volume, key.data(), &type, &file, &attributes, &size))) break;
        if (EqualsIgnoreCase(WithoutDashes(FormatAscii("%g", file)), digits)) return file;
        const PoolBuffer title = ReadFirmwareSection(volume, file, EFI_SECTION_USER_INTERFACE);
        if (EqualsIgnoreCase(Narrow(ValueAsText(title.Bytes())), name)) return file;
    }
    return std::nullopt;
}

PoolBuffer ReadWholeFirmwareFile(const EFI_FIRMWARE_VOLUME2_PROTOCOL& volume, const EFI_GUID& file) {
    void* bytes = nullptr;
    size_t size = 0;
    EFI_FV_FILETYPE type = 0;
    uint32_t attributes = 0, authentication = 0;
    if (EFI_ERROR(volume.ReadFile(&volume, &file, &bytes, &size, &type, &attributes, &authentication))) return {};
    return PoolBuffer::Adopt(bytes, size);
}

std::unique_ptr<DeviceFile> OpenWholeFirmwareVolume(EFI_HANDLE handle) {
    const auto* blocks = HandleProtocol<EFI_FIRMWARE_VOLUME_BLOCK_PROTOCOL>(handle);
    EFI_PHYSICAL_ADDRESS address = 0;
    if (!blocks || EFI_ERROR(blocks->GetPhysicalAddress(blocks, &address))) return nullptr;
    EFI_FIRMWARE_VOLUME_HEADER header{};
    ReadPhysicalMemory(address, &header, sizeof header);
    return std::make_unique<MemoryRange>(address, header.FvLength);
}

std::unique_ptr<DeviceFile> OpenFvFile(EFI_HANDLE handle, std::string_view path) {
    if (!handle) return nullptr;
    if (path.empty()) return OpenWholeFirmwareVolume(handle);
    const auto* volume = HandleProtocol<EFI_FIRMWARE_VOLUME2_PROTOCOL>(handle);
    const std::optional<EFI_GUID> file = volume ? FindFirmwareFile(*volume, TakeField(path)) : std::nullopt;
    const std::optional<uint64_t> sectionType = HexNumber(path);
    if (!file || !sectionType || *sectionType > UINT8_MAX) return nullptr;
    PoolBuffer bytes = path.empty() ? ReadWholeFirmwareFile(*volume, *file)
                                    : ReadFirmwareSection(*volume, *file, static_cast<EFI_SECTION_TYPE>(*sectionType));
    return bytes ? std::make_unique<BufferedFile>(std::move(bytes)) : nullptr;
}

// How long a range is that starts at `offset` in a device of `total` bytes; nothing when it does not fit.
std::optional<uint64_t> RangeLength(std::optional<uint64_t> offset, std::optional<uint64_t> length, uint64_t total) {
    if (!offset || !length || *offset > total || *length > total - *offset) return std::nullopt;
    return *length != 0 ? *length : total - *offset;
}

std::unique_ptr<DeviceFile> OpenMemoryRange(std::string_view addressText, std::string_view lengthText) {
    const std::optional<uint64_t> address = HexNumber(addressText);
    const std::optional<uint64_t> length = RangeLength(address, HexNumber(lengthText), UINT64_MAX);
    return length ? std::make_unique<MemoryRange>(*address, *length) : nullptr;
}

std::unique_ptr<DeviceFile> OpenDiskRange(EFI_HANDLE handle, std::string_view range) {
    if (!handle) return nullptr;
    const auto* blocks = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(handle);
    auto* disk = HandleProtocol<EFI_DISK_IO_PROTOCOL>(handle);
    if (!blocks || !disk) return nullptr;
    const EFI_BLOCK_IO_MEDIA& media = *blocks->Media;
    const std::optional<uint64_t> offset = HexNumber(TakeField(range));
    const std::optional<uint64_t> length =
        RangeLength(offset, HexNumber(range), media.BlockSize * (media.LastBlock + 1));
    return length ? std::make_unique<DiskRange>(disk, media.MediaId, *offset, *length) : nullptr;
}

std::unique_ptr<DeviceFile> OpenLoadFile(EFI_HANDLE handle) {
    auto* loader = handle ? HandleProtocol<EFI_LOAD_FILE_PROTOCOL>(handle) : nullptr;
    if (!loader) return nullptr;
    const EFI_DEVICE_PATH_PROTOCOL* path = DevicePathFromHandle(handle);
    size_t size = 0;
    if (loader->LoadFile(loader, path, false, &size, nullptr) != EFI_BUFFER_TOO_SMALL) return nullptr;
    PoolBuffer bytes = PoolBuffer::Allocate(size);
    if (!bytes || EFI_ERROR(loader->LoadFile(loader, path, false, &size, bytes.data()))) return nullptr;
    return std::make_unique<LoadedFile>(std::move(bytes));
}

}  // namespace

EFI_STATUS DeviceFile::Read(std::span<uint8_t> buffer) {
    if (buffer.size() > size_ - position_) return EFI_END_OF_FILE;
    const EFI_STATUS status = ReadAt(position_, buffer);
    if (!EFI_ERROR(status)) position_ += buffer.size();
    return status;
}

EFI_STATUS DeviceFile::Seek(uint64_t offset, uint32_t whence) {
    if (whence == FILE_SEEK_END && offset != 0) return EFI_UNSUPPORTED;
    const uint64_t base = whence == FILE_SEEK_END ? size_ : whence == FILE_SEEK_CURRENT ? position_ : 0;
    if (whence > FILE_SEEK_END || offset > size_ - base) return EFI_NOT_FOUND;
    position_ = base + offset;
    return EFI_SUCCESS;
}

std::unique_ptr<DeviceFile> OpenDeviceFile(std::string_view name, uint64_t mode) {
    // There is no current directory for a name without a device to lie in.
    if (name.size() > kMaxFileNameLength || name.find(':') == name.npos) return nullptr;
    std::string_view path = name;
    const std::string_view device = TakeField(path);
    if (device.empty()) return nullptr;

    // Numbered volumes come before labels: reading a label can make a file system count all its free space.
    if (HasPrefix(device, "fs") && device.size() > 2 && IsDigit(device[2])) {
        return OpenSfsFile(NumberedHandle(device, EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid), path, mode);
    }
    if (const EFI_HANDLE volume = FindLabelledVolume(device)) return OpenSfsFile(volume, path, mode);
    if (HasPrefix(device, "fv")) return OpenFvFile(NumberedHandle(device, EFI_FIRMWARE_VOLUME2_PROTOCOL::kGuid), path);
    if (HasPrefix(device, "a")) return OpenMemoryRange(device.substr(1), path);
    if (HasPrefix(device, "b")) return OpenDiskRange(NumberedHandle(device, EFI_BLOCK_IO_PROTOCOL::kGuid), path);
    if (HasPrefix(device, "l")) return OpenLoadFile(NumberedHandle(device, EFI_LOAD_FILE_PROTOCOL::kGuid));
    return nullptr;
}

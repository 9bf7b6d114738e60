// Reads files by device name:
//   fs2:\a\b.png, or a volume label for "fs2"   a file of a file system
//   fv0:NAME or fv0:NAME:19                     a firmware file by GUID or name, or its section of that type
//   aFFE00000:1000                              memory, by address and length
//   b1:200:1000                                 a block device, by offset and length
//   l0:                                         what a load-file device offers
// Addresses, offsets, lengths and section types are hexadecimal; a length of 0, or none, reaches to the end.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "platform/uefi/uefi.h"

// The longest name or path, without its terminator.
inline constexpr size_t kMaxFileNameLength = 511;

class DeviceFile {
public:
    DeviceFile(const DeviceFile&) = delete;
    DeviceFile& operator=(const DeviceFile&) = delete;
    virtual ~DeviceFile() = default;

    uint64_t Size() const { return size_; }
    // All of the buffer or nothing: EFI_END_OF_FILE when less is left.
    EFI_STATUS Read(std::span<uint8_t> buffer);
    // `whence` is a FILE_SEEK_ value. EFI_NOT_FOUND beyond the end.
    virtual EFI_STATUS Seek(uint64_t offset, uint32_t whence);

protected:
    explicit DeviceFile(uint64_t size) : size_(size) {}

private:
    virtual EFI_STATUS ReadAt(uint64_t position, std::span<uint8_t> buffer) = 0;

    uint64_t size_;
    uint64_t position_ = 0;
};

// Devices are numbered in the order of the firmware's handles, looked up anew each time. `mode` is an EFI_FILE_MODE.
// Null on any failure.
std::unique_ptr<DeviceFile> OpenDeviceFile(std::string_view name, uint64_t mode);

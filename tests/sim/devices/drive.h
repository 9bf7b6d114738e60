// A SATA disk or a USB stick with one partition. Its contents outlive resets.
#pragma once

#include <map>

#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/disk_info.h"
#include "tests/sim/devices/file_system.h"
#include "tests/sim/devices/usb_device.h"

namespace sim {

Bytes SataControllerPath();

class Drive {
public:
    enum class Bus { Sata, Usb };
    Drive(Bus onBus, uint8_t atPort, std::string name);

    // Set before power-on.
    const Bus bus;
    const uint8_t port;
    std::string model;
    std::string serial;
    uint64_t sectors;
    Bytes controllerPath;  // Of a SATA disk.
    bool ideMode = false;  // Of a SATA disk: its controller then names channel `port % 2` and device `port / 2`.
    bool formatted = true;
    bool isDisc = false;  // Its file system is then on a CD-ROM image, not a partition.

    FileSystem files;
    // The sectors that Block I/O has written; they are not where `files` lives.
    std::map<EFI_LBA, Bytes> blocks;

    // Both work before power-on and while the machine runs.
    void Plug();
    void Unplug();

    Bytes DevicePath() const;
    Bytes PartitionPath() const;
    Bytes FilePath(const std::u16string& name) const;
    // Null while the drive is not connected.
    EFI_HANDLE handle = nullptr, partitionHandle = nullptr;

    void PowerOn();
    void PowerOff();

private:
    // The whole drive or its partition.
    class Extent {
    public:
        explicit Extent(Drive& drive) : drive_(drive) {}
        void Install(EFI_HANDLE handle, EFI_LBA start);

    private:
        EFI_STATUS ReadBlocks(uint32_t mediaId, EFI_LBA lba, size_t size, void* buffer);
        EFI_STATUS WriteBlocks(uint32_t mediaId, EFI_LBA lba, size_t size, const void* buffer);
        EFI_STATUS ReadDisk(uint32_t mediaId, uint64_t offset, size_t size, void* buffer);
        EFI_STATUS WriteDisk(uint32_t mediaId, uint64_t offset, size_t size, const void* buffer);
        EFI_STATUS Check(uint32_t mediaId, uint64_t offset, size_t size) const;

        Drive& drive_;
        EFI_LBA start_ = 0;
        EFI_BLOCK_IO_MEDIA media_{};
        Instance<EFI_BLOCK_IO_PROTOCOL, Extent> blockIo_{this};
        Instance<EFI_DISK_IO_PROTOCOL, Extent> diskIo_{this};
    };

    void Connect();
    EFI_STATUS Identify(void* data, uint32_t* size);
    EFI_STATUS Inquiry(void* data, uint32_t* size);
    EFI_STATUS WhichIde(uint32_t* channel, uint32_t* device);

    bool powered_ = false;
    UsbDevice usb_;
    Extent whole_{*this}, partition_{*this};
    Instance<EFI_DISK_INFO_PROTOCOL, Drive> diskInfo_{this};
};

}  // namespace sim

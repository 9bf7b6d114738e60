#include "update/net/usb_copy.h"

#include "platform/runtime/device_path.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "platform/uefi/protocols/file_system.h"

namespace {

// Only a controller on the root bus counts; hubs behind it do not matter.
bool IsUsbDrive(const EFI_DEVICE_PATH_PROTOCOL* node) {
    if (!node) return false;
    DebugPrint("PartitionDevicePath->Type = %x\n", node->Type);
    if (!DevicePathNodeAs<ACPI_HID_DEVICE_PATH>(node)) return false;
    node = NextDevicePathNode(node);
    return DevicePathNodeAs<PCI_DEVICE_PATH>(node) && DevicePathNodeAs<USB_DEVICE_PATH>(NextDevicePathNode(node));
}

// Cuts off what is left of an older, longer file.
EFI_STATUS Truncate(EFI_FILE_PROTOCOL* file, uint64_t length) {
    size_t size = 0;
    file->GetInfo(file, &EFI_FILE_INFO::kGuid, &size, nullptr);
    PoolBuffer record = PoolBuffer::Allocate(size);
    auto* info = record.As<EFI_FILE_INFO>();
    if (!info) return EFI_OUT_OF_RESOURCES;
    const EFI_STATUS status = file->GetInfo(file, &EFI_FILE_INFO::kGuid, &size, info);
    if (EFI_ERROR(status) || info->FileSize <= length) return status;
    info->FileSize = length;
    return file->SetInfo(file, &EFI_FILE_INFO::kGuid, size, info);
}

EFI_STATUS WriteCopy(EFI_FILE_PROTOCOL* root, const std::u16string& name, std::span<const uint8_t> content) {
    EFI_FILE_PROTOCOL* file = nullptr;
    EFI_STATUS status =
        root->Open(root, &file, name.c_str(), EFI_FILE_MODE_CREATE | EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE, 0);
    DebugPrint("QWV #3 READ file EFI_FILE_MODE_WRITE Status2 = %r\n", status);
    if (EFI_ERROR(status)) return status;

    size_t size = content.size();
    status = file->Write(file, &size, content.data());
    if (!EFI_ERROR(status)) status = Truncate(file, content.size());
    DebugPrint("QWV #4 FileHandleWrite Status = %r\n", status);
    const EFI_STATUS closed = file->Close(file);
    DebugPrint("QWV #5 FileHandleClose Status = %r\n", closed);
    return EFI_ERROR(status) ? status : closed;
}

}  // namespace

EFI_STATUS CopyFileToUSB(const std::u16string& name, std::span<const uint8_t> content) {
    DebugPrint("CopyFileToUSB\ngStg2BackupFileNames1[0].FileName = %s\n", name);
    const std::vector<EFI_HANDLE> handles = HandlesWith(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid);
    if (handles.empty()) return EFI_NOT_FOUND;
    DebugWrite("QWV LocateHandleBuffer gEfiPartTypeSystemPartGuid1\n");

    EFI_STATUS status = EFI_SUCCESS;
    for (const EFI_HANDLE handle : handles) {
        DebugWrite("QWV  usb count\n");
        auto* fileSystem = HandleProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(handle);
        if (!fileSystem || !IsUsbDrive(DevicePathFromHandle(handle))) continue;
        DebugWrite("QWV #1 found usb device\n");
        EFI_FILE_PROTOCOL* root = nullptr;
        status = fileSystem->OpenVolume(fileSystem, &root);
        if (EFI_ERROR(status)) continue;
        status = WriteCopy(root, name, content);
        root->Close(root);
    }
    return status;
}

#include "gui/setup/drives/drive_list.h"

#include "platform/runtime/device_path.h"
#include "platform/runtime/file.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"

namespace {

constexpr int kMebibyteShift = 20;

bool IsUsbDrive(EFI_HANDLE handle) {
    bool isUsb = false;
    for (auto* node = DevicePathFromHandle(handle); node && !IsDevicePathEnd(node); node = NextDevicePathNode(node)) {
        if (node->Type == MEDIA_DEVICE_PATH && node->SubType == MEDIA_CDROM_DP) return false;
        if (node->Type != MESSAGING_DEVICE_PATH) continue;
        if (node->SubType != MSG_USB_DP) break;
        isUsb = true;
    }
    return isUsb;
}

void AddDrive(USB_DRIVE_LIST& list, EFI_HANDLE handle) {
    const std::u16string name = Format(u"fs%d:\\", list.handles.size());
    const File root = File::OpenVolume(handle);
    const PoolBuffer stored = root.GetInfo(EFI_FILE_SYSTEM_INFO::kGuid);
    const auto* info = stored.As<EFI_FILE_SYSTEM_INFO>();
    const uint64_t size = info ? info->VolumeSize >> kMebibyteShift : 0;

    list.handles.push_back(handle);
    list.fsNames.push_back(name);
    list.fsSizeNames.push_back(info ? Format(u"%s [%d MB]", name, size) : name);
    if (!root || !IsUsbDrive(handle)) return;
    list.usbLabels.push_back(info ? Format(u"fs%d:\\ [USB %d MB]", list.usbNames.size(), size) : name);
    list.usbNames.push_back(name);
}

}  // namespace

USB_DRIVE_LIST ScanUsbDrives() {
    USB_DRIVE_LIST list;
    for (const EFI_HANDLE handle : HandlesWith(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid)) AddDrive(list, handle);
    return list;
}

#include "update/net/usb_copy.h"

#include <algorithm>
#include <vector>

#include "platform/runtime/device_path.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/file.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "platform/runtime/text.h"
#include "platform/uefi/protocols/file_system.h"

namespace {

constexpr size_t kMostNumberedCopies = 99;
constexpr std::u16string_view kUpdateFileExtension = u".cap";

bool IsPlainCharacter(char16_t c) {
    return IsDigit(c) || (AsciiUpper(c) >= 'A' && AsciiUpper(c) <= 'Z') || c == '-' || c == '_' || c == '.';
}

// "NAME.EXT" becomes "NAME-n.EXT".
std::u16string Numbered(const std::u16string& name, size_t number) {
    const size_t dot = std::min(name.rfind(u'.'), name.size());
    return name.substr(0, dot) + Format(u"-%d", number) + name.substr(dot);
}

// Only a controller on the root bus counts; hubs behind it do not matter.
bool IsUsbDrive(const EFI_DEVICE_PATH_PROTOCOL* node) {
    if (!node) return false;
    DebugPrint("PartitionDevicePath->Type = %x\n", node->Type);
    if (!DevicePathNodeAs<ACPI_HID_DEVICE_PATH>(node)) return false;
    node = NextDevicePathNode(node);
    return DevicePathNodeAs<PCI_DEVICE_PATH>(node) && DevicePathNodeAs<USB_DEVICE_PATH>(NextDevicePathNode(node));
}

EFI_STATUS WriteCopy(const File& root, const std::u16string& name, std::span<const uint8_t> content) {
    EFI_FILE_PROTOCOL* file = nullptr;
    EFI_STATUS status = root->Open(root.Get(), &file, (u'\\' + name).c_str(),
                                   EFI_FILE_MODE_CREATE | EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE, 0);
    DebugPrint("QWV #3 READ file EFI_FILE_MODE_WRITE Status2 = %r\n", status);
    if (EFI_ERROR(status)) return status;

    // The file is new, so nothing of an older one is left behind it; nor is a part of this one left on failure.
    size_t size = content.size();
    status = file->Write(file, &size, content.data());
    if (!EFI_ERROR(status) && size != content.size()) status = EFI_VOLUME_FULL;
    DebugPrint("QWV #4 FileHandleWrite Status = %r\n", status);
    if (EFI_ERROR(status)) {
        file->Delete(file);
        return status;
    }
    const EFI_STATUS closed = file->Close(file);
    DebugPrint("QWV #5 FileHandleClose Status = %r\n", closed);
    return EFI_ERROR(status) ? status : closed;
}

// The root folders of the USB drives that open.
std::vector<File> OpenUsbDrives() {
    std::vector<File> roots;
    for (const EFI_HANDLE handle : HandlesWith(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid)) {
        DebugWrite("QWV  usb count\n");
        if (!HandleProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(handle) || !IsUsbDrive(DevicePathFromHandle(handle))) {
            continue;
        }
        DebugWrite("QWV #1 found usb device\n");
        if (File root = File::OpenVolume(handle); root && !TryAppend(roots, std::move(root))) break;
    }
    return roots;
}

bool IsTaken(const std::vector<File>& roots, const std::u16string& name) {
    return std::ranges::any_of(roots, [&](const File& root) { return bool(root.Open((u'\\' + name).c_str())); });
}

// A name that no drive has yet, or nothing when all the numbered ones are taken too.
std::optional<std::u16string> FreeName(const std::vector<File>& roots, const std::u16string& name) {
    if (!IsTaken(roots, name)) return name;
    for (size_t number = 1; number <= kMostNumberedCopies; ++number) {
        if (std::u16string numbered = Numbered(name, number); !IsTaken(roots, numbered)) return numbered;
    }
    return std::nullopt;
}

}  // namespace

std::u16string CopyNameFor(std::u16string_view wanted, std::u16string_view fallback) {
    const bool isPlain = !wanted.empty() && wanted.front() != u'.' && std::ranges::all_of(wanted, IsPlainCharacter);
    const bool isUpdateFile =
        wanted.size() > kUpdateFileExtension.size() &&
        EqualsIgnoreCase(wanted.substr(wanted.size() - kUpdateFileExtension.size()), kUpdateFileExtension);
    return std::u16string(isPlain && isUpdateFile ? wanted : fallback);
}

EFI_STATUS CopyFileToUSB(const std::u16string& name, std::span<const uint8_t> content, std::u16string& written) {
    DebugPrint("CopyFileToUSB\ngStg2BackupFileNames1[0].FileName = %s\n", name);
    written.clear();
    if (HandlesWith(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid).empty()) return EFI_NOT_FOUND;
    DebugWrite("QWV LocateHandleBuffer gEfiPartTypeSystemPartGuid1\n");
    const std::vector<File> roots = OpenUsbDrives();
    if (roots.empty()) return EFI_NOT_FOUND;
    const std::optional<std::u16string> free = FreeName(roots, name);
    if (!free) {
        DebugPrint("No free name for %s\n", name);
        return EFI_ACCESS_DENIED;
    }

    EFI_STATUS status = EFI_SUCCESS;
    for (const File& root : roots) {
        status = WriteCopy(root, *free, content);
        if (!EFI_ERROR(status)) written = *free;
    }
    return status;
}

void DeleteCopyFromUSB(const std::u16string& name) {
    for (const File& root : OpenUsbDrives()) {
        File copy = root.Open((u'\\' + name).c_str(), EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE);
        if (!copy) continue;
        EFI_FILE_PROTOCOL* file = copy.Release();  // Deleting closes it.
        DebugPrint("Delete the copy %s: %r\n", name, file->Delete(file));
    }
}

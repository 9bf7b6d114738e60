#include "engine/boot/options/boot_paths.h"

#include <algorithm>

#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/file_system.h"
#include "platform/uefi/protocols/usb_io.h"

namespace {

// A text that fills the node from that offset on, with or without a terminator.
std::u16string TextOfNode(const EFI_DEVICE_PATH_PROTOCOL* node, size_t offset) {
    ByteReader in(node, node->Length);
    in.Seek(offset);
    std::u16string text;
    while (const char16_t character = in.U16()) text += character;
    return text;
}

bool IsSamePartition(const HARDDRIVE_DEVICE_PATH& a, const HARDDRIVE_DEVICE_PATH& b) {
    return a.PartitionNumber == b.PartitionNumber && a.SignatureType == b.SignatureType &&
           std::ranges::equal(a.Signature, b.Signature);
}

bool MatchesClass(const USB_CLASS_DEVICE_PATH& wanted, const EFI_USB_DEVICE_DESCRIPTOR& device) {
    const auto matches = [](auto field, auto value) { return field == decltype(field)(~0) || field == value; };
    return matches(wanted.VendorId, device.IdVendor) && matches(wanted.ProductId, device.IdProduct) &&
           matches(wanted.DeviceClass, device.DeviceClass) && matches(wanted.DeviceSubClass, device.DeviceSubClass) &&
           matches(wanted.DeviceProtocol, device.DeviceProtocol);
}

std::optional<std::u16string> SerialNumberOf(EFI_USB_IO_PROTOCOL* usb, const EFI_USB_DEVICE_DESCRIPTOR& device) {
    uint16_t* languages = nullptr;
    uint16_t size = 0;
    char16_t* text = nullptr;
    if (EFI_ERROR(usb->UsbGetSupportedLanguages(usb, &languages, &size)) || size < sizeof(*languages) ||
        EFI_ERROR(usb->UsbGetStringDescriptor(usb, languages[0], device.StrSerialNumber, &text))) {
        return std::nullopt;
    }
    return PoolPtr<char16_t>(text).get();
}

bool MatchesUsbNode(const EFI_DEVICE_PATH_PROTOCOL* node, EFI_USB_IO_PROTOCOL* usb) {
    EFI_USB_DEVICE_DESCRIPTOR device{};
    if (!usb || EFI_ERROR(usb->UsbGetDeviceDescriptor(usb, &device))) return false;
    if (const auto wanted = DevicePathNodeAs<USB_CLASS_DEVICE_PATH>(node)) return MatchesClass(*wanted, device);
    const auto wanted = DevicePathNodeAs<USB_WWID_DEVICE_PATH>(node);
    return wanted && wanted->VendorId == device.IdVendor && wanted->ProductId == device.IdProduct &&
           SerialNumberOf(usb, device) == TextOfNode(node, sizeof(*wanted));
}

bool HasRemovableMediaLoader(EFI_HANDLE volume) {
    if (!volume || !HandleProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(volume)) return false;
    EFI_HANDLE image = nullptr;
    if (EFI_ERROR(LoadBootImage(DevicePathFromFileName(volume, EFI_REMOVABLE_MEDIA_FILE_NAME).get(), &image))) {
        return false;
    }
    gBS->UnloadImage(image);
    return true;
}

std::u16string PartitionText(const HARDDRIVE_DEVICE_PATH& node) {
    const uint32_t number = node.PartitionNumber;
    ByteReader signature(node.Signature);
    switch (node.SignatureType) {
    case SIGNATURE_TYPE_MBR: return Format(u"HD(Part%d,Sig%08X)", number, signature.U32());
    case SIGNATURE_TYPE_GUID: return Format(u"HD(Part%d,Sig%g)", number, signature.Guid());
    default: return Format(u"HD(Part%d,MBRType=%02x,SigType=%02x)", number, node.MBRType, node.SignatureType);
    }
}

constexpr uint16_t NodeKind(uint8_t type, uint8_t subType) { return type << 8 | subType; }

std::u16string NodeText(const EFI_DEVICE_PATH_PROTOCOL* node) {
    constexpr uint8_t kSeparatorType = 0xFF;
    if (node->Type == ACPI_DEVICE_PATH || node->Type == END_DEVICE_PATH_TYPE) return {};
    if (node->Type == kSeparatorType) return u"|";
    if (const auto pci = DevicePathNodeAs<PCI_DEVICE_PATH>(node))
        return Format(u"PCI(%X|%X)\\", pci->Device, pci->Function);
    if (const auto partition = DevicePathNodeAs<HARDDRIVE_DEVICE_PATH>(node)) return PartitionText(*partition);
    if (const auto usb = DevicePathNodeAs<USB_DEVICE_PATH>(node)) {
        return Format(u"USB(%x,%x)\\", usb->ParentPortNumber, usb->InterfaceNumber);
    }
    if (const auto ata = DevicePathNodeAs<ATAPI_DEVICE_PATH>(node)) {
        return Format(u"ATA(%s,%s)\\", ata->PrimarySecondary ? u"Sec" : u"Pri", ata->SlaveMaster ? u"Sl" : u"Ma");
    }

    ByteReader in(node, node->Length);
    in.Skip(sizeof(*node));
    switch (NodeKind(node->Type, node->SubType)) {
    case NodeKind(HARDWARE_DEVICE_PATH, HW_PCCARD_DP): return Format(u"Pccard(Socket %x)\\", in.U8());
    case NodeKind(HARDWARE_DEVICE_PATH, HW_VENDOR_DP): return Format(u"VenHw(%g)\\", in.Guid());
    case NodeKind(MESSAGING_DEVICE_PATH, MSG_SCSI_DP): {
        const uint16_t target = in.U16();
        return Format(u"SCSI(%x,%x)\\", target, in.U16());
    }
    case NodeKind(MESSAGING_DEVICE_PATH, MSG_VENDOR_DP): return Format(u"VenMsg(%g)\\", in.Guid());
    case NodeKind(MEDIA_DEVICE_PATH, MEDIA_CDROM_DP): return Format(u"CDROM(Entry%x)\\", in.U32());
    case NodeKind(MEDIA_DEVICE_PATH, MEDIA_VENDOR_DP): return Format(u"VenMedia(%g)\\", in.Guid());
    case NodeKind(MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP): return TextOfNode(node, sizeof(*node));
    default: return Format(u"DevicePath(Type %x, SubType %x)", node->Type, node->SubType);
    }
}

}  // namespace

DevicePathPtr ExpandHardDrivePath(const EFI_DEVICE_PATH_PROTOCOL* path) {
    const auto wanted = DevicePathNodeAs<HARDDRIVE_DEVICE_PATH>(path);
    if (!wanted) return nullptr;
    for (EFI_HANDLE handle : HandlesWith(EFI_BLOCK_IO_PROTOCOL::kGuid)) {
        const auto* blockIo = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(handle);
        const EFI_DEVICE_PATH_PROTOCOL* partitionPath = DevicePathFromHandle(handle);
        if (!blockIo || !blockIo->Media->LogicalPartition || !partitionPath) continue;
        const auto partition = DevicePathNodeAs<HARDDRIVE_DEVICE_PATH>(LastDevicePathNode(partitionPath));
        if (partition && IsSamePartition(*partition, *wanted)) {
            return DevicePathAppend(partitionPath, NextDevicePathNode(path));
        }
    }
    return nullptr;
}

EFI_HANDLE ResolveUsbBootDevice(const EFI_DEVICE_PATH_PROTOCOL* path) {
    if (!DevicePathNodeAs<USB_CLASS_DEVICE_PATH>(path) && !DevicePathNodeAs<USB_WWID_DEVICE_PATH>(path)) return nullptr;
    for (EFI_HANDLE device : HandlesWith(EFI_USB_IO_PROTOCOL::kGuid)) {
        if (!MatchesUsbNode(path, HandleProtocol<EFI_USB_IO_PROTOCOL>(device))) continue;
        // The partitions, and a file system on the whole drive, all open its Disk I/O.
        for (const auto& user : ProtocolOpeners(device, EFI_DISK_IO_PROTOCOL::kGuid)) {
            if (HasRemovableMediaLoader(user.ControllerHandle)) return user.ControllerHandle;
        }
    }
    return nullptr;
}

EFI_STATUS LoadBootImage(const EFI_DEVICE_PATH_PROTOCOL* path, EFI_HANDLE* image) {
    *image = nullptr;
    if (!path) return EFI_OUT_OF_RESOURCES;
    const EFI_STATUS status = gBS->LoadImage(/*bootPolicy=*/true, gImageHandle, path, nullptr, 0, image);
    if (status == EFI_SECURITY_VIOLATION && *image) gBS->UnloadImage(std::exchange(*image, nullptr));
    return status;
}

std::u16string DevicePathToText(const EFI_DEVICE_PATH_PROTOCOL* path) {
    constexpr size_t kLongestText = 511;
    std::u16string text;
    for (; path && !IsDevicePathEnd(path) && text.size() < kLongestText; path = NextDevicePathNode(path)) {
        text += NodeText(path);
    }
    return text.substr(0, kLongestText);
}

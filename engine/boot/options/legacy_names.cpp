// The names of legacy boot devices: the BIOS's own description, or one made from the device path.
#include <array>

#include "engine/boot/options/bbs_table.h"
#include "engine/boot/options/drive_names.h"
#include "engine/core/hii_strings.h"
#include "platform/runtime/device_path.h"
#include "platform/runtime/hardware.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "platform/runtime/text.h"
#include "platform/uefi/protocols/block_io.h"
#include "resources/string_ids.h"

namespace {

constexpr size_t kNameLength = 50;

// A kind of messaging node whose text takes up to two numbers from it.
struct NodeText {
    struct Field {
        uint8_t offset = 0;
        uint8_t width = 0;
    };

    uint8_t subType;
    EFI_STRING_ID format;
    Field first = {};
    Field second = {};
};

constexpr NodeText kNodeTexts[] = {
    {MSG_SCSI_DP, STR_DEVICE_SCSI, {4, 2}, {6, 2}},
    {MSG_FIBRECHANNEL_DP, STR_DEVICE_FIBRE_CHANNEL, {8, 8}, {16, 8}},
    {MSG_1394_DP, STR_DEVICE_1394},
    {MSG_USB_DP, STR_DEVICE_USB, {4, 1}},
    {MSG_I2O_DP, STR_DEVICE_I2O, {4, 4}},
    {MSG_INFINIBAND_DP, STR_DEVICE_INFINIBAND, {24, 8}},
    {MSG_VENDOR_DP, STR_DEVICE_VENDOR},
    {MSG_IPv4_DP, STR_DEVICE_IPV4, {14, 2}},
    {MSG_IPv6_DP, STR_DEVICE_IPV6, {38, 2}},
    {MSG_UART_DP, STR_DEVICE_UART, {8, 8}},
    {MSG_DEVICE_LOGICAL_UNIT_DP, STR_DEVICE_LOGICAL_UNIT, {4, 1}},
    {MSG_SATA_DP, STR_DEVICE_SATA_PORT, {4, 2}},
    {MSG_ISCSI_DP, STR_DEVICE_ISCSI, {8, 8}},
};

uint64_t FieldOf(const EFI_DEVICE_PATH_PROTOCOL* node, NodeText::Field field) {
    ByteReader in(node, node->Length);
    in.Seek(field.offset);
    return in.Uint(field.width);
}

// The first entry of the table is the floppy drive; the drives of the IDE channels follow in pairs.
bool IdentifiesAsSata(const BbsTable& table, size_t index) {
    constexpr size_t kSataCapabilitiesWord = 76;
    constexpr uint16_t kSataSpeeds = 0x0006;
    if (index == 0 || (index - 1) / 2 >= table.channels.size()) return false;
    const uint16_t capabilities = table.channels[(index - 1) / 2].IdentifyDrive[(index - 1) % 2][kSataCapabilitiesWord];
    return capabilities != 0xFFFF && (capabilities & kSataSpeeds) != 0;
}

std::u16string AtapiText(const ATAPI_DEVICE_PATH& node, bool isSata) {
    constexpr EFI_STRING_ID kPositions[] = {STR_DEVICE_PRIMARY_MASTER, STR_DEVICE_PRIMARY_SLAVE,
                                            STR_DEVICE_SECONDARY_MASTER, STR_DEVICE_SECONDARY_SLAVE};
    const size_t position = node.PrimarySecondary * 2 + node.SlaveMaster;
    if (isSata) return Format(SetupText(STR_DEVICE_SATA), position);
    return position < std::size(kPositions) ? SetupText(kPositions[position]) : u"";
}

std::u16string MacText(const MAC_ADDR_DEVICE_PATH& node) {
    constexpr size_t kEthernetAddressSize = 6;
    std::string digits;
    for (size_t i = 0; i < kEthernetAddressSize; ++i) digits += FormatAscii("%02X", node.MacAddress.Addr[i]);
    return Format(SetupText(STR_DEVICE_MAC), digits);
}

std::u16string UsbClassText(const USB_CLASS_DEVICE_PATH& node) {
    constexpr uint8_t kPhysicalClass = 5;
    constexpr uint8_t kMassStorageClass = 8;
    EFI_STRING_ID format = STR_DEVICE_USB_CLASS;
    if (node.DeviceClass == kPhysicalClass) format = STR_DEVICE_USB_PHYSICAL;
    if (node.DeviceClass == kMassStorageClass) format = STR_DEVICE_USB_MASS_STORAGE;
    return Format(SetupText(format), node.DeviceClass);
}

std::u16string MessagingNodeText(const EFI_DEVICE_PATH_PROTOCOL* node, bool isSata) {
    if (const auto atapi = DevicePathNodeAs<ATAPI_DEVICE_PATH>(node)) return AtapiText(*atapi, isSata);
    if (const auto mac = DevicePathNodeAs<MAC_ADDR_DEVICE_PATH>(node)) return MacText(*mac);
    if (const auto usb = DevicePathNodeAs<USB_CLASS_DEVICE_PATH>(node)) return UsbClassText(*usb);
    for (const NodeText& kind : kNodeTexts) {
        if (kind.subType != node->SubType) continue;
        return Format(SetupText(kind.format), FieldOf(node, kind.first), FieldOf(node, kind.second));
    }
    return {};
}

std::u16string BbsDeviceKindText(const BbsTable& table, size_t index) {
    std::u16string text = SetupText(STR_UNKNOWN);
    for (const auto* node = table.PathOf(index); node && !IsDevicePathEnd(node); node = NextDevicePathNode(node)) {
        if (node->Type != MESSAGING_DEVICE_PATH) continue;
        std::u16string nodeText = MessagingNodeText(node, IdentifiesAsSata(table, index));
        if (!nodeText.empty()) text = std::move(nodeText);
    }
    return text;
}

std::u16string BbsTypeText(uint16_t type) {
    switch (type) {
    case BBS_FLOPPY: return SetupText(STR_BBS_FLOPPY);
    case BBS_HARDDISK: return SetupText(STR_BBS_HARD_DISK);
    case BBS_CDROM: return SetupText(STR_BBS_CDROM);
    case BBS_USB: return SetupText(STR_BBS_USB);
    case BBS_EMBED_NETWORK: return SetupText(STR_BBS_NETWORK);
    case BBS_BEV_DEVICE: return SetupText(STR_BBS_BEV);
    default: return SetupText(STR_UNKNOWN);
    }
}

std::u16string BiosDescription(const BBS_TABLE& entry) {
    const uint64_t address = entry.DescStringSegment * 16 + entry.DescStringOffset;
    if (address == 0) return {};
    std::array<char, kNameLength> text{};
    ReadPhysicalMemory(address, text.data(), text.size());
    return Widen(BoundedText(text.data(), text.size()));
}

// A drive behind an option ROM has no handle in the table; its Block I/O is known by its place on the bus.
const EFI_DEVICE_PATH_PROTOCOL* OptionRomDrivePath(const BBS_TABLE& entry) {
    if (entry.DeviceType == BBS_CDROM) return nullptr;
    for (EFI_HANDLE handle : HandlesWith(EFI_BLOCK_IO_PROTOCOL::kGuid)) {
        const EFI_DEVICE_PATH_PROTOCOL* path = DevicePathFromHandle(handle);
        const auto drive = FindDevicePathNode<LEGACY_DRIVE_DEVICE_PATH>(path);
        if (drive && drive->Bus == entry.Bus && drive->Device == entry.Device && drive->Function == entry.Function &&
            drive->DriveNumber == entry.AssignedDriveNumber) {
            return path;
        }
    }
    return nullptr;
}

}  // namespace

std::u16string LegacyDeviceName(const BbsTable& table, size_t index) {
    const BBS_TABLE* entry = table.At(index);
    if (!entry) return Format(u"%s %s", SetupText(STR_UNKNOWN), SetupText(STR_UNKNOWN));
    std::u16string name = BiosDescription(*entry);
    if (name.empty()) name = Format(u"%s %s", BbsDeviceKindText(table, index), BbsTypeText(entry->DeviceType));
    name = name.substr(0, kNameLength);

    const EFI_DEVICE_PATH_PROTOCOL* path = table.PathOf(index);
    const std::u16string suffix = DriveSizeSuffix(path ? path : OptionRomDrivePath(*entry));
    if (suffix.empty()) return name;
    TrimTrailingSpaces(name);
    return Format(u"%s %s ", name, suffix).substr(0, kNameLength);
}

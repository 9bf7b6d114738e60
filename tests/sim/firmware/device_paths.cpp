/*
 * Builds UEFI device paths as plain byte vectors and reads them back from raw memory. Builders
 * pack their fields behind a four-byte header, and Path joins the nodes and adds the end node that
 * reading depends on. Whole paths are walked by NodesOf, which yields views into the caller's
 * memory, so the path must outlive them. The text protocol installed at the end renders through
 * the same readers and returns strings from Pool.
 */
#include "tests/sim/firmware/device_paths.h"

#include "platform/uefi/protocols/device_path_to_text.h"
#include "tests/sim/firmware/handles.h"
#include "tests/sim/firmware/pool.h"

namespace sim {
namespace {

constexpr size_t kHeaderSize = 4;
constexpr uint8_t kEndType = 0x7F;

// Type and sub-type, as the first two bytes of a node read in that order.
enum NodeKind : uint16_t {
    kPci = 0x0101,
    kVendor = 0x0104,
    kAcpi = 0x0201,
    kAtapi = 0x0301,
    kUsb = 0x0305,
    kSata = 0x0312,
    kPartition = 0x0401,
    kCdRom = 0x0402,
    kFile = 0x0404,
    kVolumeFile = 0x0406,
    kVolume = 0x0407,
    kEnd = 0x7FFF,
};

// Fields are packed in argument order, so their types fix the layout: a uint32_t passed where a
// uint16_t belongs would shift every later field.
template <typename... Fields>
Bytes Node(NodeKind kind, const Fields&... fields) {
    Bytes data;
    (Append(data, BytesOf(fields)), ...);
    // The kind splits back into its two bytes: kSata, 0x0312, gives type 0x03 and sub-type 0x12.
    return PathNode(kind >> 8, kind & 0xFF, data);
}

uint16_t KindOf(ByteSpan node) { return node[0] << 8 | node[1]; }

// A field at an offset into the node's data; zero if the node is too short.
template <typename T>
T Field(ByteSpan node, size_t offset) {
    // Copied out rather than dereferenced, because nodes are packed and a field may lie at any
    // alignment.
    T value{};
    if (kHeaderSize + offset + sizeof value <= node.size())
        std::memcpy(&value, &node[kHeaderSize + offset], sizeof value);
    return value;
}

ByteSpan NodeAt(const void* address) {
    const auto* bytes = static_cast<const uint8_t*>(address);
    // The length is little-endian and includes the header: bytes 06 00 mean four bytes of header
    // and two of data. It is not checked here; NodesOf does that.
    return {bytes, static_cast<size_t>(bytes[2] | bytes[3] << 8)};
}

std::u16string NameIn(ByteSpan node) {
    // Field yields zero past the end of the node, so a name without a terminator stops there too.
    std::u16string name;
    while (const auto c = Field<char16_t>(node, name.size() * sizeof(char16_t))) name += c;
    return name;
}

std::string NodeText(ByteSpan node) {
    const auto u8 = [&](size_t offset) { return Field<uint8_t>(node, offset); };
    const auto u16 = [&](size_t offset) { return Field<uint16_t>(node, offset); };
    const auto guid = [&](size_t offset) { return GuidText(Field<EFI_GUID>(node, offset)); };
    switch (KindOf(node)) {
    // The function is stored before the device, so data bytes 02 1F print as Pci(0x1F,0x2).
    case kPci: return Printf("Pci(0x%X,0x%X)", u8(1), u8(0));
    case kVendor: return "VenHw(" + guid(0) + ")";
    case kAcpi: return Printf("PciRoot(0x%X)", Field<uint32_t>(node, 4));
    case kUsb: return Printf("USB(0x%X,0x%X)", u8(0), u8(1));
    case kSata: return Printf("Sata(0x%X,0x%X,0x%X)", u16(0), u16(2), u16(4));
    case kPartition:
        // Number, start and size take 4 + 8 + 8 bytes, which puts the signature at offset 20.
        return Printf("HD(%u,GPT,%s,0x%lX,0x%lX)", Field<uint32_t>(node, 0), guid(20).c_str(), Field<uint64_t>(node, 4),
                      Field<uint64_t>(node, 12));
    case kCdRom:
        return Printf("CDROM(0x%X,0x%lX,0x%lX)", Field<uint32_t>(node, 0), Field<uint64_t>(node, 4),
                      Field<uint64_t>(node, 12));
    case kFile: return ToUtf8(NameIn(node));
    case kVolumeFile: return "FvFile(" + guid(0) + ")";
    case kVolume: return "Fv(" + guid(0) + ")";
    // Kinds without a case above end here, among them kAtapi, which prints as Path(3,1).
    default: return Printf("Path(%u,%u)", node[0], node[1]);
    }
}

}  // namespace

Bytes PathNode(uint8_t type, uint8_t subType, ByteSpan data) {
    Bytes node{type, subType};
    // The length counts the header and has 16 bits, so data may be at most 65531 bytes.
    Append(node, BytesOf(static_cast<uint16_t>(kHeaderSize + data.size())));
    Append(node, data);
    return node;
}

Bytes PciRootNode() {
    constexpr uint32_t kPciHostBridge = 0x0A0341D0;
    return Node(kAcpi, kPciHostBridge, uint32_t{0});
}
Bytes PciNode(uint8_t device, uint8_t function) { return Node(kPci, function, device); }
Bytes UsbNode(uint8_t port) { return Node(kUsb, port, uint8_t{0}); }
Bytes AtapiNode(uint8_t channel, uint8_t device) { return Node(kAtapi, channel, device, uint16_t{0}); }
Bytes SataNode(uint16_t port) {
    constexpr uint16_t kNoMultiplier = 0xFFFF;
    return Node(kSata, port, kNoMultiplier, uint16_t{0});
}
Bytes PartitionNode(uint32_t number, uint64_t start, uint64_t size, const EFI_GUID& signature) {
    constexpr uint8_t kGpt = 2, kGuidSignature = 2;
    return Node(kPartition, number, start, size, signature, kGpt, kGuidSignature);
}
Bytes CdRomNode(uint64_t start, uint64_t size) {
    constexpr uint32_t kFirstBootEntry = 0;
    return Node(kCdRom, kFirstBootEntry, start, size);
}
Bytes VendorNode(const EFI_GUID& vendor) { return Node(kVendor, vendor); }
Bytes FileNode(const std::u16string& name) { return PathNode(kFile >> 8, kFile & 0xFF, BytesOfText(name)); }
Bytes VolumeNode(const EFI_GUID& name) { return Node(kVolume, name); }
Bytes VolumeFileNode(const EFI_GUID& name) { return Node(kVolumeFile, name); }

// Elements are simply concatenated, so one may hold a single node, several joined ones or none.
// Extend and PathBytes rely on this.
Bytes Path(std::initializer_list<Bytes> nodes) {
    Bytes path;
    for (const Bytes& node : nodes) Append(path, node);
    Append(path, Node(kEnd));
    return path;
}

Bytes Extend(const Bytes& path, const Bytes& node) {
    // Cuts off the last four bytes unseen, so `path` must finish with an end node.
    return Path({Bytes(path.begin(), path.end() - kHeaderSize), node});
}

std::vector<ByteSpan> NodesOf(const EFI_DEVICE_PATH_PROTOCOL* path) {
    std::vector<ByteSpan> nodes;
    // Any node of type 0x7F ends the walk, whatever its sub-type. The type is read through data()
    // because the span may claim a length of zero.
    for (ByteSpan node = NodeAt(path); *node.data() != kEndType; node = NodeAt(node.data() + node.size())) {
        // A length below four would not move past the header, and zero would loop on the same node
        // for ever.
        if (node.size() < kHeaderSize) {
            Violation("a device path with a node shorter than its header");
            break;
        }
        nodes.push_back(node);
    }
    return nodes;
}

Bytes PathBytes(const EFI_DEVICE_PATH_PROTOCOL* path) {
    Bytes bytes;
    for (const ByteSpan node : NodesOf(path)) Append(bytes, node);
    // The end node is made afresh, so two paths with equal nodes compare equal byte for byte.
    return Path({bytes});
}

std::u16string FileNameOf(const EFI_DEVICE_PATH_PROTOCOL* path) {
    std::u16string name;
    for (const ByteSpan node : NodesOf(path)) {
        // One node of another kind makes the whole result empty, the same as for a path without
        // nodes.
        if (KindOf(node) != kFile) return {};
        name += (name.empty() ? u"" : u"\\") + NameIn(node);
    }
    return name;
}

bool VolumeFileOf(const EFI_DEVICE_PATH_PROTOCOL* path, EFI_GUID& name) {
    const std::vector<ByteSpan> nodes = NodesOf(path);
    if (nodes.size() != 1 || KindOf(nodes[0]) != kVolumeFile) return false;
    // Written only on success; otherwise the caller's `name` keeps its value.
    name = Field<EFI_GUID>(nodes[0], 0);
    return true;
}

std::string PathText(const EFI_DEVICE_PATH_PROTOCOL* path) {
    std::string text;
    for (const ByteSpan node : NodesOf(path)) text += (text.empty() ? "" : "/") + NodeText(node);
    return text;
}

void InstallDevicePathToText() {
    // Static because the handle database stores only its address. Handles::PowerOn clears that
    // database, so this installation has to follow it.
    static EFI_DEVICE_PATH_TO_TEXT_PROTOCOL protocol;
    protocol.ConvertDeviceNodeToText = [](auto node, bool, bool) {
        return node ? Pool::Get().Duplicate(ToUtf16(NodeText(NodeAt(node)))) : nullptr;
    };
    protocol.ConvertDevicePathToText = [](auto path, bool, bool) {
        return path ? Pool::Get().Duplicate(ToUtf16(PathText(path))) : nullptr;
    };
    Handles::Get().Install(&protocol);
}

}  // namespace sim

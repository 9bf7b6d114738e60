// Device paths as bytes, built and read independently of the driver's own routines, and Device Path To Text.
#pragma once

#include "tests/sim/component.h"

namespace sim {

// Nodes, to be joined with `Path`.
Bytes PathNode(uint8_t type, uint8_t subType, ByteSpan data);
Bytes PciRootNode();
Bytes PciNode(uint8_t device, uint8_t function);
Bytes UsbNode(uint8_t port);
Bytes AtapiNode(uint8_t channel, uint8_t device);
Bytes SataNode(uint16_t port);
Bytes PartitionNode(uint32_t number, uint64_t start, uint64_t size, const EFI_GUID& signature);
// The El Torito image of a disc.
Bytes CdRomNode(uint64_t start, uint64_t size);
Bytes VendorNode(const EFI_GUID& vendor);
Bytes FileNode(const std::u16string& name);
Bytes VolumeNode(const EFI_GUID& name);
Bytes VolumeFileNode(const EFI_GUID& name);

// The nodes followed by an end node.
Bytes Path(std::initializer_list<Bytes> nodes);
// `path` with one more node before its end.
Bytes Extend(const Bytes& path, const Bytes& node);

// The nodes of a path up to its first end node, and all its bytes. A malformed path is a violation.
std::vector<ByteSpan> NodesOf(const EFI_DEVICE_PATH_PROTOCOL* path);
Bytes PathBytes(const EFI_DEVICE_PATH_PROTOCOL* path);
inline EFI_DEVICE_PATH_PROTOCOL* AsPath(const Bytes& bytes) {
    return reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(const_cast<uint8_t*>(bytes.data()));
}

// What the file nodes of a path, or its firmware-file node, name.
std::u16string FileNameOf(const EFI_DEVICE_PATH_PROTOCOL* path);
bool VolumeFileOf(const EFI_DEVICE_PATH_PROTOCOL* path, EFI_GUID& name);

std::string PathText(const EFI_DEVICE_PATH_PROTOCOL* path);
void InstallDevicePathToText();

}  // namespace sim

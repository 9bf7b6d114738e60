// Walking, checking and building device paths.
#pragma once

#include <optional>
#include <string_view>

#include "platform/runtime/byte_reader.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/device_path.h"
#include "platform/uefi/types.h"

// Null when the pool is exhausted.
using DevicePathPtr = PoolPtr<EFI_DEVICE_PATH_PROTOCOL>;

inline constexpr EFI_DEVICE_PATH_PROTOCOL kEndOfDevicePath = {END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE,
                                                              sizeof(EFI_DEVICE_PATH_PROTOCOL)};

// Whether the bytes start with whole nodes up to an end node. Everything else here trusts its path, so one from
// NVRAM or from a form goes through this first.
bool IsValidDevicePath(std::span<const uint8_t> bytes);

// Also true for a node that cannot be walked past.
bool IsDevicePathEnd(const EFI_DEVICE_PATH_PROTOCOL* node);
const EFI_DEVICE_PATH_PROTOCOL* NextDevicePathNode(const EFI_DEVICE_PATH_PROTOCOL* node);
// Null when the path (which may be null) has none.
const EFI_DEVICE_PATH_PROTOCOL* FindDevicePathNode(const EFI_DEVICE_PATH_PROTOCOL* path, uint8_t type, uint8_t subType);
const EFI_DEVICE_PATH_PROTOCOL* LastDevicePathNode(const EFI_DEVICE_PATH_PROTOCOL* path);

// A copy of the node when it is of that kind and long enough: DevicePathNodeAs<SATA_DEVICE_PATH>(node).
template <typename Node>
std::optional<Node> DevicePathNodeAs(const EFI_DEVICE_PATH_PROTOCOL* node) {
    if (!node || node->Type != Node::kType || node->SubType != Node::kSubType || node->Length < sizeof(Node)) {
        return std::nullopt;
    }
    return ByteReader(node, sizeof(Node)).Read<Node>();
}

template <typename Node>
std::optional<Node> FindDevicePathNode(const EFI_DEVICE_PATH_PROTOCOL* path) {
    return DevicePathNodeAs<Node>(FindDevicePathNode(path, Node::kType, Node::kSubType));
}

template <typename Node>
constexpr EFI_DEVICE_PATH_PROTOCOL DevicePathHeaderOf() {
    return {Node::kType, Node::kSubType, sizeof(Node)};
}

// With the end node; 0 for null.
size_t DevicePathSize(const EFI_DEVICE_PATH_PROTOCOL* path);
std::span<const uint8_t> DevicePathBytes(const EFI_DEVICE_PATH_PROTOCOL* path);

// Null when the handle has no path.
const EFI_DEVICE_PATH_PROTOCOL* DevicePathFromHandle(EFI_HANDLE handle);
// The handle with that protocol that lies furthest along the path, or null; `rest` gets the nodes behind it.
EFI_HANDLE LocateDevice(const EFI_GUID& protocol, const EFI_DEVICE_PATH_PROTOCOL* path,
                        const EFI_DEVICE_PATH_PROTOCOL** rest = nullptr);

DevicePathPtr DevicePathDuplicate(const EFI_DEVICE_PATH_PROTOCOL* path);
// A null argument counts as an empty path.
DevicePathPtr DevicePathAppend(const EFI_DEVICE_PATH_PROTOCOL* first, const EFI_DEVICE_PATH_PROTOCOL* second);
DevicePathPtr DevicePathAppendNode(const EFI_DEVICE_PATH_PROTOCOL* path, const EFI_DEVICE_PATH_PROTOCOL* node);
// The path of the device, when one is given, followed by a file.
DevicePathPtr DevicePathFromFileName(EFI_HANDLE device, std::u16string_view fileName);
DevicePathPtr DevicePathFromFirmwareFile(EFI_HANDLE volume, const EFI_GUID& file);

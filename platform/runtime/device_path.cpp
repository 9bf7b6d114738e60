#include "platform/runtime/device_path.h"

#include <algorithm>

#include "platform/runtime/byte_writer.h"
#include "platform/runtime/services.h"

namespace {

constexpr size_t kHeaderSize = sizeof(EFI_DEVICE_PATH_PROTOCOL);

bool IsEndNode(const EFI_DEVICE_PATH_PROTOCOL& node) {
    return node.Type == END_DEVICE_PATH_TYPE && node.SubType == END_ENTIRE_DEVICE_PATH_SUBTYPE;
}

std::span<const uint8_t> NodesBeforeEnd(const EFI_DEVICE_PATH_PROTOCOL* path) {
    if (!path) return {};
    const EFI_DEVICE_PATH_PROTOCOL* end = path;
    while (!IsDevicePathEnd(end)) end = NextDevicePathNode(end);
    return {reinterpret_cast<const uint8_t*>(path), reinterpret_cast<const uint8_t*>(end)};
}

DevicePathPtr Join(std::span<const uint8_t> first, std::span<const uint8_t> second) {
    auto* joined = static_cast<uint8_t*>(PoolAlloc(first.size() + second.size() + kHeaderSize));
    if (!joined) return nullptr;
    uint8_t* out = joined;
    for (const auto part : {first, second, BytesOf(kEndOfDevicePath)}) out = std::ranges::copy(part, out).out;
    return DevicePathPtr(reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(joined));
}

}  // namespace

bool IsValidDevicePath(std::span<const uint8_t> bytes) {
    ByteReader in(bytes);
    for (;;) {
        const auto node = in.Read<EFI_DEVICE_PATH_PROTOCOL>();
        if (node.Type == 0 || node.Length < kHeaderSize) return false;
        in.Skip(node.Length - kHeaderSize);
        if (in.Overran()) return false;
        if (IsEndNode(node)) return true;
    }
}

bool IsDevicePathEnd(const EFI_DEVICE_PATH_PROTOCOL* node) {
    return IsEndNode(*node) || node->Type == 0 || node->Length < kHeaderSize;
}

const EFI_DEVICE_PATH_PROTOCOL* NextDevicePathNode(const EFI_DEVICE_PATH_PROTOCOL* node) {
    return reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(reinterpret_cast<const uint8_t*>(node) + node->Length);
}

const EFI_DEVICE_PATH_PROTOCOL* FindDevicePathNode(const EFI_DEVICE_PATH_PROTOCOL* path, uint8_t type,
                                                   uint8_t subType) {
    for (; path && !IsDevicePathEnd(path); path = NextDevicePathNode(path)) {
        if (path->Type == type && path->SubType == subType) return path;
    }
    return nullptr;
}

const EFI_DEVICE_PATH_PROTOCOL* LastDevicePathNode(const EFI_DEVICE_PATH_PROTOCOL* path) {
    const EFI_DEVICE_PATH_PROTOCOL* last = nullptr;
    for (; path && !IsDevicePathEnd(path); path = NextDevicePathNode(path)) last = path;
    return last;
}

size_t DevicePathSize(const EFI_DEVICE_PATH_PROTOCOL* path) {
    if (!path) return 0;
    const std::span<const uint8_t> nodes = NodesBeforeEnd(path);
    const auto* end = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(nodes.data() + nodes.size());
    return nodes.size() + (IsEndNode(*end) ? kHeaderSize : 0);
}

std::span<const uint8_t> DevicePathBytes(const EFI_DEVICE_PATH_PROTOCOL* path) {
    return {reinterpret_cast<const uint8_t*>(path), DevicePathSize(path)};
}

const EFI_DEVICE_PATH_PROTOCOL* DevicePathFromHandle(EFI_HANDLE handle) {
    return handle ? HandleProtocol<EFI_DEVICE_PATH_PROTOCOL>(handle) : nullptr;
}

DevicePathPtr DevicePathDuplicate(const EFI_DEVICE_PATH_PROTOCOL* path) {
    return path ? Join(NodesBeforeEnd(path), {}) : nullptr;
}

DevicePathPtr DevicePathAppend(const EFI_DEVICE_PATH_PROTOCOL* first, const EFI_DEVICE_PATH_PROTOCOL* second) {
    return Join(NodesBeforeEnd(first), NodesBeforeEnd(second));
}

DevicePathPtr DevicePathAppendNode(const EFI_DEVICE_PATH_PROTOCOL* path, const EFI_DEVICE_PATH_PROTOCOL* node) {
    return Join(NodesBeforeEnd(path), {reinterpret_cast<const uint8_t*>(node), node ? node->Length : size_t{0}});
}

DevicePathPtr DevicePathFromFileName(EFI_HANDLE device, std::u16string_view fileName) {
    const size_t length = kHeaderSize + (fileName.size() + 1) * sizeof(char16_t);
    if (length > UINT16_MAX) return nullptr;
    ByteWriter node;
    node.U8(MEDIA_DEVICE_PATH).U8(MEDIA_FILEPATH_DP).U16(static_cast<uint16_t>(length)).Utf16String(fileName);
    if (node.Failed()) return nullptr;
    return Join(NodesBeforeEnd(DevicePathFromHandle(device)), node.Written());
}

DevicePathPtr DevicePathFromFirmwareFile(EFI_HANDLE volume, const EFI_GUID& file) {
    const MEDIA_FW_VOL_FILEPATH_DEVICE_PATH node{DevicePathHeaderOf<MEDIA_FW_VOL_FILEPATH_DEVICE_PATH>(), file};
    return Join(NodesBeforeEnd(DevicePathFromHandle(volume)), BytesOf(node));
}

EFI_HANDLE LocateDevice(const EFI_GUID& protocol, const EFI_DEVICE_PATH_PROTOCOL* path,
                        const EFI_DEVICE_PATH_PROTOCOL** rest) {
    EFI_HANDLE device = nullptr;
    if (!path || EFI_ERROR(gBS->LocateDevicePath(&protocol, &path, &device))) return nullptr;
    if (rest) *rest = path;
    return device;
}

#include "gui/toolkit/files/file_url.h"

#include <algorithm>
#include <string>
#include <vector>

#include "gui/toolkit/files/device_file.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "platform/runtime/text.h"
#include "platform/uefi/protocols/file_system.h"
#include "platform/uefi/protocols/loaded_image.h"

struct URL_HANDLE {
    std::unique_ptr<DeviceFile> file;
    std::span<const uint8_t> builtInBytes;
};

namespace {

constexpr std::string_view kScheme = "file://";

class BuiltInFile final : public DeviceFile {
public:
    explicit BuiltInFile(std::span<const uint8_t> bytes) : DeviceFile(bytes.size()), bytes_(bytes) {}

    EFI_STATUS Seek(uint64_t offset, uint32_t whence) override {
        const EFI_STATUS status = DeviceFile::Seek(whence == FILE_SEEK_END ? 0 : offset, whence);
        return EFI_ERROR(status) ? EFI_INVALID_PARAMETER : status;
    }

private:
    EFI_STATUS ReadAt(uint64_t position, std::span<uint8_t> buffer) override {
        std::ranges::copy(bytes_.subspan(position, buffer.size()), buffer.begin());
        return EFI_SUCCESS;
    }

    std::span<const uint8_t> bytes_;
};

// "fs", digits, ":\" and something more.
bool NamesItsVolume(std::string_view path) {
    if (!EqualsIgnoreCase(path.substr(0, 2), "fs")) return false;
    const size_t end = path.find_first_not_of("0123456789", 2);
    return end != 2 && end != path.npos && path.substr(end).starts_with(":\\") && path.size() > end + 2;
}

std::unique_ptr<DeviceFile> SearchVolumes(std::string_view path, uint64_t mode) {
    const std::vector<EFI_HANDLE> volumes = HandlesWith(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid);
    const auto* image = gImageHandle ? HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(gImageHandle) : nullptr;
    const size_t own = std::ranges::find(volumes, image ? image->DeviceHandle : nullptr) - volumes.begin();
    const auto openOn = [&](size_t volume) {
        return OpenDeviceFile(FormatAscii("fs%d:\\", volume).append(path), mode);
    };

    std::unique_ptr<DeviceFile> file = own < volumes.size() ? openOn(own) : nullptr;
    if (!file && NamesItsVolume(path)) file = OpenDeviceFile(path, mode);
    for (size_t volume = 0; !file && volume < volumes.size(); ++volume) {
        if (volume != own) file = openOn(volume);
    }
    return file;
}

}  // namespace

URL_HANDLE* FileOpenUrl(const char* name, uint16_t flags) {
    const std::string_view url = name;
    if (url == kBuiltInFontName) {
        return new URL_HANDLE{std::make_unique<BuiltInFile>(BuiltInFontBytes()), BuiltInFontBytes()};
    }
    if (!EqualsIgnoreCase(url.substr(0, kScheme.size()), kScheme)) return nullptr;
    const uint64_t mode =
        (flags & FILE_OPEN_READ ? EFI_FILE_MODE_READ : 0) | (flags & FILE_OPEN_WRITE ? EFI_FILE_MODE_WRITE : 0);
    std::unique_ptr<DeviceFile> file = SearchVolumes(url.substr(kScheme.size()), mode);
    return file ? new URL_HANDLE{std::move(file), {}} : nullptr;
}

PoolBuffer ReadUrlFile(const char* name) {
    URL_HANDLE* handle = FileOpenUrl(name, FILE_OPEN_READ);
    if (!handle) return {};
    PoolBuffer data = PoolBuffer::AllocateUncleared(FileSize(handle));
    if (data && FileRead(handle, data.data(), data.size()) != data.size()) data = {};
    sk_fclose(handle);
    return data;
}

std::optional<UrlFileStart> ReadUrlFileStart(const char* name, size_t count) {
    URL_HANDLE* handle = FileOpenUrl(name, FILE_OPEN_READ);
    if (!handle) return std::nullopt;
    UrlFileStart start{FileSize(handle), PoolBuffer::AllocateUncleared(std::min<uint64_t>(FileSize(handle), count))};
    const bool read = start.bytes && FileRead(handle, start.bytes.data(), start.bytes.size()) == start.bytes.size();
    sk_fclose(handle);
    return read ? std::optional(std::move(start)) : std::nullopt;
}

URL_HANDLE* sk_fopen(const char* name, uint16_t /*flags*/) { return FileOpenUrl(name, FILE_OPEN_READ); }

void sk_fclose(URL_HANDLE* handle) { delete handle; }

size_t FileRead(URL_HANDLE* handle, void* buffer, size_t count) {
    return EFI_ERROR(handle->file->Read({static_cast<uint8_t*>(buffer), count})) ? 0 : count;
}

EFI_STATUS FileSeek(URL_HANDLE* handle, uint64_t offset, uint32_t whence) {
    return whence > FILE_SEEK_END ? EFI_INVALID_PARAMETER : handle->file->Seek(offset, whence);
}

size_t FileSize(const URL_HANDLE* handle) { return handle->file->Size(); }

std::span<const uint8_t> BuiltInFileBytes(const URL_HANDLE* handle) { return handle->builtInBytes; }

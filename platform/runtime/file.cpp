#include "platform/runtime/file.h"

#include "platform/runtime/services.h"

File File::OpenVolume(EFI_HANDLE device) {
    auto* fileSystem = HandleProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(device);
    EFI_FILE_PROTOCOL* root = nullptr;
    return fileSystem && !EFI_ERROR(fileSystem->OpenVolume(fileSystem, &root)) ? File(root) : File();
}

File File::Open(const char16_t* name, uint64_t mode) const {
    EFI_FILE_PROTOCOL* opened = nullptr;
    return file_ && !EFI_ERROR(file_->Open(file_, &opened, name, mode, 0)) ? File(opened) : File();
}

PoolBuffer File::GetInfo(const EFI_GUID& type) const {
    size_t size = 0;
    if (!file_ || file_->GetInfo(file_, &type, &size, nullptr) != EFI_BUFFER_TOO_SMALL) return {};
    // The spare zeros end the name, and make a record with an empty name as long as its structure.
    PoolBuffer info = PoolBuffer::Allocate(size + sizeof(uint64_t));
    if (!info || EFI_ERROR(file_->GetInfo(file_, &type, &size, info.data()))) return {};
    return info;
}

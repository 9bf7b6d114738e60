// An open file or folder that is closed with its scope.
#pragma once

#include <utility>

#include "platform/runtime/pool.h"
#include "platform/uefi/protocols/file_system.h"

// Empty (and false) when it could not be opened; opening anything in an empty folder fails too.
class File {
public:
    constexpr File() = default;
    explicit File(EFI_FILE_PROTOCOL* file) : file_(file) {}
    File(File&& other) noexcept : file_(std::exchange(other.file_, nullptr)) {}
    File& operator=(File other) noexcept {
        std::swap(file_, other.file_);
        return *this;
    }
    ~File() {
        if (file_) file_->Close(file_);
    }

    // The root folder of the file system on a handle.
    static File OpenVolume(EFI_HANDLE device);
    File Open(const char16_t* name, uint64_t mode = EFI_FILE_MODE_READ) const;

    // An EFI_FILE_INFO or EFI_FILE_SYSTEM_INFO whose name is surely terminated; empty on failure.
    PoolBuffer GetInfo(const EFI_GUID& type) const;

    explicit operator bool() const { return file_ != nullptr; }
    EFI_FILE_PROTOCOL* Get() const { return file_; }
    EFI_FILE_PROTOCOL* operator->() const { return file_; }
    EFI_FILE_PROTOCOL* Release() { return std::exchange(file_, nullptr); }

private:
    EFI_FILE_PROTOCOL* file_ = nullptr;
};

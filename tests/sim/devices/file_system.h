// A file system in memory that behaves like FAT: names ignore case, and folders list "." and "..".
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "platform/uefi/protocols/file_system.h"
#include "tests/sim/component.h"

namespace sim {

class FileSystem {
public:
    FileSystem();
    ~FileSystem() { CloseAll(); }
    FileSystem(const FileSystem&) = delete;

    // The test's own access. Paths are like u"\\EFI\\BOOT\\BOOTX64.EFI"; missing folders are made.
    void Write(std::u16string_view path, Bytes content);
    void MakeFolder(std::u16string_view path);
    // Files that are new to the folder, added without a look for each name first, as a folder of tens of thousands
    // of them needs.
    void AddNewFiles(std::u16string_view folder, const std::vector<std::u16string>& names, const Bytes& content);
    std::optional<Bytes> Read(std::u16string_view path) const;
    void Remove(std::u16string_view path);
    void SetAttributes(std::u16string_view path, uint64_t attributes);
    // The paths of all files, in the order they were made in each folder.
    std::vector<std::u16string> List() const;

    std::u16string label;
    uint64_t capacity = 1 << 30;
    bool readOnly = false;
    // When not 0, nothing opens whose path from the root ("\\A\\B") is longer, as with OVMF's FAT driver at 260.
    size_t longestPath = 0;
    size_t OpenHandles() const { return open_.size(); }

    // Makes an operation fail from now on. In the general form, an error from `before` is the call's result.
    enum class Operation { OpenVolume, Open, Read, Write, GetInfo, SetInfo, Flush, Delete };
    void Fail(Operation operation, EFI_STATUS status = EFI_DEVICE_ERROR);
    void StopFailing() { before = nullptr; }
    std::function<EFI_STATUS(Operation operation, std::u16string_view name)> before;

    // For the drive.
    EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* Protocol() { return &protocol_; }
    void CloseAll();
    bool mediaPresent = true;

private:
    struct Node;
    class Handle;
    using NodePtr = std::shared_ptr<Node>;

    EFI_STATUS OpenVolume(EFI_FILE_PROTOCOL** root);
    EFI_STATUS Check(Operation operation, std::u16string_view name) const;
    NodePtr Find(NodePtr from, std::u16string_view path) const;
    NodePtr Make(std::u16string_view path, uint64_t attributes);
    uint64_t FreeSpace() const;

    Instance<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL, FileSystem> protocol_{this};
    NodePtr root_;
    std::set<Handle*> open_;
};

}  // namespace sim

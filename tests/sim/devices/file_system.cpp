/*
 * Keeps a tree of files and folders in memory and serves it in two ways. Tests reach the tree
 * directly by path, past permissions, capacity and injected errors. Firmware starts at OpenVolume
 * and works through handles, whose operations consult FileSystem::Check, where missing media and
 * injected errors take effect. Folders own their children and handles share ownership of their
 * node, so a file removed from the tree lives on until its last handle closes.
 */
#include "tests/sim/devices/file_system.h"

#include <algorithm>

#include "tests/sim/firmware/collation.h"
#include "tests/sim/firmware/events.h"
#include "tests/sim/firmware/read_refusals.h"
#include "tests/sim/firmware/rtc.h"
#include "tests/sim/processor.h"

namespace sim {
namespace {

constexpr uint64_t kRevision = 0x10000;
constexpr uint32_t kClusterSize = 4096;
constexpr size_t kLongestName = 255;
constexpr uint64_t kReadWrite = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE;

// A path as its folder, with the closing separator, and its last name.
std::pair<std::u16string_view, std::u16string_view> Split(std::u16string_view path) {
    const size_t nameStart = path.rfind(u'\\') + 1;
    return {path.substr(0, nameStart), path.substr(nameStart)};
}

// The backslash is not in the list because callers pass what Split leaves after the last one.
bool IsValidName(std::u16string_view name) {
    return !name.empty() && name.size() <= kLongestName && name.find_first_of(u"\"*/:<>?|") == name.npos &&
           std::ranges::none_of(name, [](char16_t c) { return c < u' '; });
}

// A record that ends in a text and starts with its own size.
template <typename Record>
Bytes WithText(Record& record, size_t textOffset, const std::u16string& text) {
    // Counts from the offset of the text and not from sizeof, which can include padding or the
    // struct's own text field.
    record.Size = textOffset + BytesOfText(text).size();
    Bytes bytes;
    Append(bytes, BytesOf(record).first(textOffset));
    Append(bytes, BytesOfText(text));
    return bytes;
}

}  // namespace

// A file or a folder, depending on the directory attribute. Add fills the first four members by
// position, so their order matters. The link to the parent is weak because a strong one would form
// a cycle with children and never be freed.
struct FileSystem::Node {
    std::u16string name;
    uint64_t attributes = EFI_FILE_DIRECTORY;
    std::weak_ptr<Node> parent;
    EFI_TIME time{};
    Bytes content;
    std::vector<NodePtr> children;

    bool IsFolder() const { return attributes & EFI_FILE_DIRECTORY; }

    // The root has no parent and counts 0, so \A\B gives 0 + 2 + 2 = 4.
    size_t PathLength() const {
        const NodePtr folder = parent.lock();
        return folder ? folder->PathLength() + 1 + name.size() : 0;
    }

    // Searches the folder from the front and returns null when no name matches.
    NodePtr Child(std::u16string_view wanted) const {
        const auto found =
            std::ranges::find_if(children, [&](const NodePtr& c) { return SameIgnoringCase(c->name, wanted); });
        return found == children.end() ? nullptr : *found;
    }

    // Does not look for an existing entry of that name; callers that need unique names must call
    // Find or Child first.
    static NodePtr Add(const NodePtr& folder, std::u16string_view name, uint64_t attributes) {
        return folder->children.emplace_back(new Node{std::u16string(name), attributes, folder, Rtc::Get().Time()});
    }

    // Drops the folder's reference, so the caller must hold one of its own or the node is
    // destroyed during the call. Does nothing for the root.
    void Unlink() {
        if (const NodePtr folder = parent.lock())
            std::erase_if(folder->children, [&](const NodePtr& c) { return c.get() == this; });
    }

    // Reports files only, each before the later entries of its folder. Starting from the root with
    // an empty path gives full paths with a leading separator.
    void VisitFiles(const std::u16string& path,
                    const std::function<void(const std::u16string&, const Node&)>& visit) const {
        if (!IsFolder()) visit(path, *this);
        for (const NodePtr& child : children) child->VisitFiles(path + u"\\" + child->name, visit);
    }

    Bytes Info(const std::u16string& shownName) const {
        EFI_FILE_INFO info{};
        info.FileSize = IsFolder() ? kClusterSize : content.size();
        // Rounds up to whole clusters: 5000 bytes occupy 8192, and an empty file occupies 0.
        info.PhysicalSize = (info.FileSize + kClusterSize - 1) / kClusterSize * kClusterSize;
        info.CreateTime = info.LastAccessTime = info.ModificationTime = time;
        info.Attribute = attributes;
        return WithText(info, offsetof(EFI_FILE_INFO, FileName), shownName);
    }
};

// Closing frees the handle, so the sanitizer catches any later use.
class FileSystem::Handle {
public:
    // The set of open handles holds the only owning pointer, and the firmware gets the address of
    // the protocol inside the handle.
    static EFI_FILE_PROTOCOL* Create(FileSystem& volume, NodePtr node, bool writable) {
        return &(*volume.open_.insert(new Handle(volume, std::move(node), writable)).first)->protocol_;
    }

    EFI_STATUS Close() {
        // Must come before the delete, which ends the life of volume_ as a member. Callers must
        // not touch the handle afterwards.
        volume_.open_.erase(this);
        delete this;
        return EFI_SUCCESS;
    }

private:
    Handle(FileSystem& volume, NodePtr node, bool writable)
        : volume_(volume), node_(std::move(node)), writable_(writable) {
        protocol_.Revision = kRevision;
        protocol_.Open = kMethod<&Handle::Open>;
        protocol_.Close = kMethod<&Handle::Close>;
        protocol_.Delete = kMethod<&Handle::Delete>;
        protocol_.Read = kMethod<&Handle::Read>;
        protocol_.Write = kMethod<&Handle::Write>;
        protocol_.GetPosition = kMethod<&Handle::GetPosition>;
        protocol_.SetPosition = kMethod<&Handle::SetPosition>;
        protocol_.GetInfo = kMethod<&Handle::GetInfo>;
        protocol_.SetInfo = kMethod<&Handle::SetInfo>;
        protocol_.Flush = kMethod<&Handle::Flush>;
    }

    // The hook sees the node's bare name here, which is empty for the root, whereas Open passes
    // the path as the firmware gave it.
    EFI_STATUS Check(Operation operation) const { return volume_.Check(operation, node_->name); }

    // Media and injected errors win over a read-only volume, and that wins over a handle opened
    // just for reading.
    EFI_STATUS CheckChange(Operation operation) const {
        if (const EFI_STATUS status = Check(operation); EFI_ERROR(status)) return status;
        if (volume_.readOnly) return EFI_WRITE_PROTECTED;
        return writable_ ? EFI_SUCCESS : EFI_ACCESS_DENIED;
    }

    EFI_STATUS Open(EFI_FILE_PROTOCOL** file, const char16_t* path, uint64_t mode, uint64_t attributes) {
        // Three modes are accepted: read, read with write, and both with create. Any other
        // combination is an invalid parameter.
        const bool create = mode == (kReadWrite | EFI_FILE_MODE_CREATE);
        const bool write = create || mode == kReadWrite;
        if (!file || !path || (!write && mode != EFI_FILE_MODE_READ)) return EFI_INVALID_PARAMETER;
        if (const EFI_STATUS status = volume_.Check(Operation::Open, path); EFI_ERROR(status)) return status;
        if (write && volume_.readOnly) return EFI_WRITE_PROTECTED;

        // A node that exists is opened even in create mode, and the attributes passed are then
        // ignored.
        NodePtr node = volume_.Find(node_, path);
        if (!node) {
            const auto [folderPath, name] = Split(path);
            const NodePtr folder = volume_.Find(node_, folderPath);
            // Creates the last name only. Unlike Make, it does not add missing folders on the way.
            if (!create || !folder || !folder->IsFolder()) return EFI_NOT_FOUND;
            if (!IsValidName(name) || (attributes & EFI_FILE_READ_ONLY)) return EFI_INVALID_PARAMETER;
            node =
                Node::Add(folder, name, attributes & EFI_FILE_DIRECTORY ? attributes : attributes | EFI_FILE_ARCHIVE);
        }
        // Measures from the root and not the text passed in: opening B from the folder \A counts 4
        // characters. A limit of 0 turns this off.
        if (volume_.longestPath && node->PathLength() > volume_.longestPath) return EFI_INVALID_PARAMETER;
        if (write && (node->attributes & EFI_FILE_READ_ONLY)) return EFI_ACCESS_DENIED;
        *file = Create(volume_, node, write);
        return EFI_SUCCESS;
    }

    EFI_STATUS Delete() {
        // The result must be known before Close, which destroys this handle and happens on failure
        // too. The root and folders with entries are refused, with a status that is a warning, so
        // EFI_ERROR does not catch it.
        const bool allowed =
            !EFI_ERROR(CheckChange(Operation::Delete)) && node_ != volume_.root_ && node_->children.empty();
        if (allowed) node_->Unlink();
        Close();
        return allowed ? EFI_SUCCESS : EFI_WARN_DELETE_FAILURE;
    }

    // Returns one entry per call. In a subfolder with 3 children, positions 0 and 1 are the dot
    // entries, 2 to 4 the children, and 5 answers with size 0, the end of the list.
    EFI_STATUS ReadFolder(size_t* size, void* buffer) {
        const size_t dots = node_ == volume_.root_ ? 0 : 2;
        if (position_ >= dots + node_->children.size()) {
            *size = 0;
            return EFI_SUCCESS;
        }
        // Both dot entries carry the data of this folder; only the name shown differs.
        const Node& entry = position_ < dots ? *node_ : *node_->children[position_ - dots];
        const std::u16string name = position_ < dots ? std::u16string(position_ + 1, u'.') : entry.name;
        const EFI_STATUS status = CopyOut(entry.Info(name), size, buffer);
        // Moves on after success alone, so a caller whose buffer was refused gets the same entry
        // when it tries again.
        if (!EFI_ERROR(status)) ++position_;
        return status;
    }

    EFI_STATUS Read(size_t* size, void* buffer) {
        if (const EFI_STATUS status = Check(Operation::Read); EFI_ERROR(status)) return status;
        if (node_->IsFolder()) return ReadFolder(size, buffer);
        // Exactly at the end is still valid and yields 0 bytes. With 10 bytes and position 8, a
        // request for 5 returns 2.
        if (position_ > node_->content.size()) return EFI_DEVICE_ERROR;
        *size = std::min(*size, node_->content.size() - position_);
        if (*size) std::memcpy(buffer, &node_->content[position_], *size);
        position_ += *size;
        return EFI_SUCCESS;
    }

    EFI_STATUS Resize(uint64_t size) {
        // The file's own bytes already count as used, so they are added back. With a capacity of
        // 100, 30 bytes here and 50 elsewhere, this file can grow to 50.
        if (size > node_->content.size() + volume_.FreeSpace()) return EFI_VOLUME_FULL;
        node_->content.resize(size);
        return EFI_SUCCESS;
    }

    EFI_STATUS Write(size_t* size, const void* buffer) {
        EFI_STATUS status = node_->IsFolder() ? EFI_UNSUPPORTED : CheckChange(Operation::Write);
        // Never shortens the file. Writing 5 bytes at position 20 of a 10-byte file makes it 25
        // long, with zeros in the gap.
        if (!EFI_ERROR(status)) status = Resize(std::max(node_->content.size(), position_ + *size));
        // A failed write stores nothing and leaves the position where it was, as the lines below
        // then work with 0 bytes.
        if (EFI_ERROR(status)) *size = 0;
        if (*size) std::memcpy(&node_->content[position_], buffer, *size);
        position_ += *size;
        return status;
    }

    EFI_STATUS GetPosition(uint64_t* position) {
        if (node_->IsFolder()) return EFI_UNSUPPORTED;
        *position = position_;
        return EFI_SUCCESS;
    }

    EFI_STATUS SetPosition(uint64_t position) {
        // A folder accepts just 0, which restarts its listing.
        if (node_->IsFolder() && position != 0) return EFI_UNSUPPORTED;
        // The highest value means the end of the file. A position past the end is accepted: Read
        // then fails, and Write fills the gap.
        position_ = position == UINT64_MAX ? node_->content.size() : position;
        return EFI_SUCCESS;
    }

    EFI_STATUS GetInfo(const EFI_GUID* type, size_t* size, void* buffer) {
        if (const EFI_STATUS status = Check(Operation::GetInfo); EFI_ERROR(status)) return status;
        if (*type == EFI_FILE_INFO::kGuid) return CopyOut(node_->Info(node_->name), size, buffer);
        if (*type != EFI_FILE_SYSTEM_INFO::kGuid) return EFI_UNSUPPORTED;
        EFI_FILE_SYSTEM_INFO info{};
        info.ReadOnly = volume_.readOnly;
        info.VolumeSize = volume_.capacity;
        info.FreeSpace = volume_.FreeSpace();
        info.BlockSize = kClusterSize;
        return CopyOut(WithText(info, offsetof(EFI_FILE_SYSTEM_INFO, VolumeLabel), volume_.label), size, buffer);
    }

    EFI_STATUS SetInfo(const EFI_GUID* type, size_t size, const void* buffer) {
        if (*type != EFI_FILE_INFO::kGuid) return EFI_UNSUPPORTED;
        const auto& info = *static_cast<const EFI_FILE_INFO*>(buffer);
        if (size <= sizeof info || info.Size > size) return EFI_BAD_BUFFER_SIZE;
        if (const EFI_STATUS status = CheckChange(Operation::SetInfo); EFI_ERROR(status)) return status;
        const NodePtr folder = node_->parent.lock();
        // Drops any folder part, so this call can rename a file but not move it.
        const std::u16string_view name = Split(info.FileName).second;
        // The root has no parent and cannot be renamed. Finding the node itself is fine, which
        // allows a change of case alone.
        if (!folder || !IsValidName(name) || (folder->Child(name) && folder->Child(name) != node_))
            return EFI_ACCESS_DENIED;
        // The XOR leaves the bits that differ, so a file cannot become a folder or the reverse.
        if ((info.Attribute ^ node_->attributes) & EFI_FILE_DIRECTORY) return EFI_ACCESS_DENIED;
        node_->name = name;
        node_->attributes = info.Attribute;
        // This is how firmware shortens a file, since Write only lets it grow.
        return node_->IsFolder() ? EFI_SUCCESS : Resize(info.FileSize);
    }

    EFI_STATUS Flush() { return CheckChange(Operation::Flush); }

    Instance<EFI_FILE_PROTOCOL, Handle> protocol_{this};
    FileSystem& volume_;
    NodePtr node_;
    bool writable_;
    // Bytes in a file, but the index of the next entry in a folder.
    uint64_t position_ = 0;
};

// A default Node is a folder without name or parent, which is what marks the root.
FileSystem::FileSystem() : root_(new Node) {
    protocol_.Revision = kRevision;
    protocol_.OpenVolume = kMethod<&FileSystem::OpenVolume>;
}

// Close takes the handle out of the set, so each round must fetch begin() anew.
void FileSystem::CloseAll() {
    while (!open_.empty()) (*open_.begin())->Close();
}

EFI_STATUS FileSystem::OpenVolume(EFI_FILE_PROTOCOL** root) {
    const EFI_STATUS status = Check(Operation::OpenVolume, {});
    // The root handle is writable even on a read-only volume; CheckChange refuses the changes
    // there.
    if (!EFI_ERROR(status)) *root = Handle::Create(*this, root_, true);
    return status;
}

EFI_STATUS FileSystem::Check(Operation operation, std::u16string_view name) const {
    Events::Get().RequireTpl(TPL_CALLBACK, "A file operation");
    Processor::Get().NoteProgress();
    if (!mediaPresent) return EFI_NO_MEDIA;
    if (operation == Operation::Read && RefusesRead([name] { return "file " + ToUtf8(name); })) return EFI_DEVICE_ERROR;
    // Runs last, so the hook is not asked when the media is gone. Without a hook the operation
    // goes ahead.
    return before ? before(operation, name) : EFI_SUCCESS;
}

void FileSystem::Fail(Operation operation, EFI_STATUS status) {
    // Replaces any earlier hook, so a second Fail ends the first one.
    before = [=](Operation asked, auto) { return asked == operation ? status : EFI_SUCCESS; };
}

// An empty path returns the starting node, and a leading separator starts at the root. Doubled and
// trailing separators are skipped as empty names. Going up from the root or through a missing name
// gives null.
FileSystem::NodePtr FileSystem::Find(NodePtr node, std::u16string_view path) const {
    if (path.starts_with(u'\\')) node = root_;
    while (node && !path.empty()) {
        const std::u16string_view name = path.substr(0, path.find(u'\\'));
        // The last name has no separator after it, hence the limit to what is left of the path.
        path.remove_prefix(std::min(name.size() + 1, path.size()));
        if (!name.empty() && name != u".") node = name == u".." ? node->parent.lock() : node->Child(name);
    }
    return node;
}

// Recurses until a folder exists. For \A\B it asks for \A\, then for \, which Find resolves to the
// root, and adds A and B on the way back. A node that exists keeps its attributes.
FileSystem::NodePtr FileSystem::Make(std::u16string_view path, uint64_t attributes) {
    if (const NodePtr node = Find(root_, path)) return node;
    if (path.ends_with(u'\\')) path.remove_suffix(1);
    const auto [folder, name] = Split(path);
    return Node::Add(Make(folder, EFI_FILE_DIRECTORY), name, attributes);
}

uint64_t FileSystem::FreeSpace() const {
    uint64_t used = 0;
    root_->VisitFiles({}, [&](const auto&, const Node& file) { used += file.content.size(); });
    // Tests can store more than the capacity, and the limit keeps the unsigned result at 0 then.
    return capacity - std::min(capacity, used);
}

void FileSystem::Write(std::u16string_view path, Bytes content) {
    Make(path, EFI_FILE_ARCHIVE)->content = std::move(content);
}

void FileSystem::MakeFolder(std::u16string_view path) { Make(path, EFI_FILE_DIRECTORY); }

void FileSystem::AddNewFiles(std::u16string_view folder, const std::vector<std::u16string>& names,
                             const Bytes& content) {
    // The names must be new and distinct, because lookups would find just the first of two equal
    // ones.
    const NodePtr node = Make(folder, EFI_FILE_DIRECTORY);
    for (const std::u16string& name : names) Node::Add(node, name, EFI_FILE_ARCHIVE)->content = content;
}

std::optional<Bytes> FileSystem::Read(std::u16string_view path) const {
    const NodePtr node = Find(root_, path);
    // An empty file gives empty content, while a folder or a missing path gives no value.
    return node && !node->IsFolder() ? std::optional(node->content) : std::nullopt;
}

void FileSystem::Remove(std::u16string_view path) {
    // Removing a folder takes everything below it out of the tree.
    if (const NodePtr node = Find(root_, path)) node->Unlink();
}

void FileSystem::SetAttributes(std::u16string_view path, uint64_t attributes) {
    // Make applies the attributes to a new node only, so the assignment is what changes an
    // existing one.
    Make(path, attributes)->attributes = attributes;
}

std::vector<std::u16string> FileSystem::List() const {
    std::vector<std::u16string> paths;
    root_->VisitFiles({}, [&](const std::u16string& path, const Node&) { paths.push_back(path); });
    return paths;
}

}  // namespace sim

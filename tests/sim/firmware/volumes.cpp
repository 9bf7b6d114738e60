/*
 * Turns a firmware volume image into a list of files and sections, and serves that list to drivers
 * through the firmware volume protocol. Parse strips headers and padding, and BodyOf puts the
 * section headers and their padding back when a whole file is asked for. ReadFile and ReadSection
 * both deliver through Give, which handles the caller's buffer. The services look at `files` on
 * each call, so a change by Put or Remove shows at once.
 */
#include "tests/sim/firmware/volumes.h"

#include <algorithm>

#include "tests/sim/firmware/device_paths.h"
#include "tests/sim/firmware/handles.h"
#include "tests/sim/firmware/pool.h"
#include "tests/sim/processor.h"

namespace sim {
namespace {

constexpr size_t kFileAlignment = 8, kSectionAlignment = 4;
// Erased flash reads as all ones, so this size marks the free space after the last file.
constexpr uint32_t kErasedSize = 0xFFFFFF;

size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

std::vector<Volume::Section> ParseSections(ByteSpan body) {
    std::vector<Volume::Section> sections;
    // The last section need not be padded, so the step to the next boundary is capped: a body of
    // 10 bytes ends at 10, not at 12.
    for (ByteReader in(body); !in.AtEnd(); in.Seek(std::min(AlignUp(in.Position(), kSectionAlignment), body.size()))) {
        const auto header = in.Read<EFI_COMMON_SECTION_HEADER>();
        const ByteSpan data = in.Bytes(Size24(header.Size) - sizeof header);
        if (in.Overran()) Violation("a section that does not fit its firmware file");
        sections.push_back({header.Type, Bytes(data.begin(), data.end())});
    }
    return sections;
}

Bytes BodyOf(const Volume::File& file) {
    // Parse stores a raw file as one section without a header, so its data is already the body.
    if (file.type == EFI_FV_FILETYPE_RAW) return file.sections.at(0).data;
    Bytes body;
    for (const Volume::Section& section : file.sections) {
        // Pads before a section rather than after it, so nothing follows the last one. A section
        // with 5 bytes of data takes 9, and the next starts at 12.
        body.resize(AlignUp(body.size(), kSectionAlignment));
        // The size fills the low 24 bits and the type the top byte: 5 bytes of type 0x10 give
        // 0x10000009.
        Append(body, BytesOf(uint32_t(sizeof(EFI_COMMON_SECTION_HEADER) + section.data.size()) | section.type << 24));
        Append(body, section.data);
    }
    return body;
}

// With a null `*buffer` the caller gets a pool copy to free. Otherwise as much as fits is copied:
// with room for 16 of 40 bytes, 16 are written, `*size` becomes 40 and the result is a warning,
// not an error.
EFI_STATUS Give(const Bytes& data, void** buffer, size_t* size) {
    Processor::Get().NoteProgress();
    // Read before `*size` is overwritten with the full length.
    const size_t room = *buffer ? *size : data.size();
    *size = data.size();
    if (!*buffer) return (*buffer = Pool::Get().Duplicate(data)) ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
    std::copy_n(data.begin(), std::min(room, data.size()), static_cast<uint8_t*>(*buffer));
    return room < data.size() ? EFI_WARN_BUFFER_TOO_SMALL : EFI_SUCCESS;
}

}  // namespace

std::vector<Volume::File> Volume::Parse(ByteSpan image) {
    ByteReader in(image);
    const auto volume = in.Read<EFI_FIRMWARE_VOLUME_HEADER>();
    if (volume.Signature != EFI_FVH_SIGNATURE || volume.FvLength > image.size()) {
        Violation("not a firmware volume");
        return {};
    }
    std::vector<File> files;
    for (size_t offset = volume.HeaderLength;; offset = in.Position()) {
        // File offsets are aligned relative to the start of the volume, not to the previous file.
        offset = AlignUp(offset, kFileAlignment);
        if (offset + sizeof(EFI_FFS_FILE_HEADER) > volume.FvLength) return files;
        in.Seek(offset);
        const auto header = in.Read<EFI_FFS_FILE_HEADER>();
        // A size of zero ends the walk too; taking the header's size from it would wrap around.
        if (Size24(header.Size) == kErasedSize || Size24(header.Size) == 0) return files;
        const ByteSpan body = in.Bytes(Size24(header.Size) - sizeof header);
        if (in.Overran()) Violation("a file that does not fit its firmware volume");
        // A raw file has no sections, so its whole body becomes a single one of type 0. Pad files
        // are left out of the list.
        if (header.Type == EFI_FV_FILETYPE_RAW) {
            files.push_back({header.Name, header.Type, {{0, Bytes(body.begin(), body.end())}}});
        } else if (header.Type != EFI_FV_FILETYPE_FFS_PAD) {
            files.push_back({header.Name, header.Type, ParseSections(body)});
        }
    }
}

void Volume::PowerOn(uint32_t number) {
    protocol_.ReadFile = kMethod<&Volume::ReadFile>;
    protocol_.ReadSection = kMethod<&Volume::ReadSection>;
    protocol_.GetNextFile = kMethod<&Volume::GetNextFile>;
    protocol_.KeySize = sizeof(size_t);
    EFI_GUID name = "00000000-6F1B-4A57-9C0E-52D1A7B3E844"_guid;
    // The number gives each volume a name of its own, and so a device path of its own.
    name.Data1 = number;
    handle = Handles::Get().Install(&protocol_, Handles::Get().InstallPath(Path({VolumeNode(name)})));
}

Volume::File* Volume::Find(const EFI_GUID& name) {
    const auto found = std::ranges::find(files, name, &File::name);
    return found == files.end() ? nullptr : &*found;
}

// A replaced file moves to the end of the list, and pointers from Find or FindSection no longer
// hold afterwards.
void Volume::Put(const EFI_GUID& name, Bytes data, EFI_SECTION_TYPE type) {
    Remove(name);
    const EFI_FV_FILETYPE fileType = type == EFI_SECTION_PE32 ? EFI_FV_FILETYPE_APPLICATION : EFI_FV_FILETYPE_FREEFORM;
    files.push_back({name, fileType, {{type, std::move(data)}}});
}

void Volume::Remove(const EFI_GUID& name) {
    std::erase_if(files, [&](const File& file) { return file.name == name; });
}

const Bytes* Volume::FindSection(const EFI_GUID& name, EFI_SECTION_TYPE type, size_t instance) {
    const File* file = Find(name);
    if (!file) return nullptr;
    for (const Section& section : file->sections) {
        // The count goes down only on sections of the right type, so instance 1 is the second of
        // that type, whatever lies between.
        if (section.type == type && instance-- == 0) return &section.data;
    }
    return nullptr;
}

EFI_STATUS Volume::ReadFile(const EFI_GUID* name, void** buffer, size_t* size, EFI_FV_FILETYPE* type,
                            uint32_t* attributes, uint32_t* authentication) {
    ++reads;
    const File* file = Find(*name);
    if (!file) return EFI_NOT_FOUND;
    *type = file->type;
    *attributes = *authentication = 0;
    // A null `buffer` asks only for the type and size; a pointer to a null buffer asks for a copy
    // from the pool.
    if (buffer) return Give(BodyOf(*file), buffer, size);
    *size = BodyOf(*file).size();
    return EFI_SUCCESS;
}

EFI_STATUS Volume::ReadSection(const EFI_GUID* name, EFI_SECTION_TYPE type, size_t instance, void** buffer,
                               size_t* size, uint32_t* authentication) {
    ++reads;
    if (!name || !buffer) return EFI_INVALID_PARAMETER;
    // Noted before the search, so requests for absent files are listed as well.
    sectionsRead.push_back(*name);
    const Bytes* data = FindSection(*name, type, instance);
    if (!data) return EFI_NOT_FOUND;
    *authentication = 0;
    return Give(*data, buffer, size);
}

EFI_STATUS Volume::GetNextFile(void* key, EFI_FV_FILETYPE* type, EFI_GUID* name, uint32_t* attributes, size_t* size) {
    // The caller's key holds the index of the file to look at next, so a zeroed key starts the
    // walk. It advances only when a file is found.
    size_t next = ByteReader(key, sizeof next).U64();
    while (next < files.size()) {
        const File& file = files[next++];
        // The type is both filter and result: a caller that walks all files must set it again
        // before each call, or it will then see only files of the last type.
        if (*type != EFI_FV_FILETYPE_ALL && *type != file.type) continue;
        std::memcpy(key, &next, sizeof next);
        *type = file.type;
        *name = file.name;
        *attributes = 0;
        *size = BodyOf(file).size();
        return EFI_SUCCESS;
    }
    return EFI_NOT_FOUND;
}

}  // namespace sim

#include "update/image/section_walk.h"

#include <optional>

#include "platform/runtime/byte_reader.h"
#include "platform/runtime/lzma.h"
#include "platform/runtime/services.h"
#include "platform/uefi/protocols/decompress.h"
#include "platform/uefi/protocols/section_extraction.h"

namespace {

using Bytes = std::span<const uint8_t>;

constexpr size_t kVolumeStep = 4096;
constexpr size_t kUsualVolumeHeaderLength = 72;
constexpr size_t kFileAlignment = 8;
constexpr size_t kSectionAlignment = 4;
constexpr uint8_t kLargeFile = 0x01;
constexpr uint8_t kErasedState = 0xFF;
constexpr uint32_t kLongSection = 0xFFFFFF;
constexpr uint8_t kNotCompressed = 0, kStandardCompression = 1;
// Real images nest a few levels; a hostile one must not use up the stack.
constexpr int kDeepestNesting = 16;

constexpr size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// A file or a section whose size has been checked against what holds it.
struct Element {
    Bytes bytes;
    Bytes body;
    uint8_t type;
};

std::optional<Element> Cut(Bytes container, size_t start, const ByteReader& afterHeader, size_t size, uint8_t type) {
    const size_t headerSize = afterHeader.Position() - start;
    if (afterHeader.Overran() || size < headerSize || size > container.size() - start) return std::nullopt;
    const Bytes bytes = container.subspan(start, size);
    return Element{bytes, bytes.subspan(headerSize), type};
}

std::optional<Element> FileAt(Bytes volume, size_t offset) {
    ByteReader in(volume);
    in.Seek(offset);
    const auto header = in.Read<EFI_FFS_FILE_HEADER>();
    if (header.State == kErasedState) return std::nullopt;
    const size_t size = header.Attributes & kLargeFile ? static_cast<uint32_t>(in.U64()) : Size24(header.Size);
    return Cut(volume, offset, in, size, header.Type);
}

std::optional<Element> SectionAt(Bytes stream, size_t offset) {
    ByteReader in(stream);
    in.Seek(offset);
    const auto header = in.Read<EFI_COMMON_SECTION_HEADER>();
    const size_t size = Size24(header.Size) == kLongSection ? in.U32() : Size24(header.Size);
    return header.Type == kErasedState ? std::nullopt : Cut(stream, offset, in, size, header.Type);
}

// Empty unless a whole volume starts here.
Bytes VolumeAtStart(Bytes image) {
    const auto header = ByteReader(image).Read<EFI_FIRMWARE_VOLUME_HEADER>();
    const bool whole = header.FvLength >= sizeof(header) && header.FvLength <= image.size();
    return header.Signature == EFI_FVH_SIGNATURE && whole ? image.first(header.FvLength) : Bytes();
}

size_t FirstFileOffset(Bytes volume) {
    ByteReader in(volume);
    const auto header = in.Read<EFI_FIRMWARE_VOLUME_HEADER>();
    if (header.HeaderLength != kUsualVolumeHeaderLength) return 0;
    if (header.ExtHeaderOffset == 0) return header.HeaderLength;
    in.Seek(header.ExtHeaderOffset);
    const size_t extensionSize = in.Read<EFI_FIRMWARE_VOLUME_EXT_HEADER>().ExtHeaderSize;
    return in.Overran() ? volume.size() : AlignUp(header.ExtHeaderOffset + extensionSize, kFileAlignment);
}

EFI_STATUS StandardDecompress(EFI_DECOMPRESS_PROTOCOL* decoder, Bytes packed, PoolBuffer& unpacked) {
    const auto packedSize = static_cast<uint32_t>(packed.size());
    uint32_t size = 0, scratchSize = 0;
    const EFI_STATUS status = decoder->GetInfo(decoder, packed.data(), packedSize, &size, &scratchSize);
    if (EFI_ERROR(status)) return status;
    unpacked = PoolBuffer::Allocate(size);
    PoolBuffer scratch = PoolBuffer::Allocate(scratchSize);
    if (unpacked.size() != size || scratch.size() != scratchSize) return EFI_OUT_OF_RESOURCES;
    return decoder->Decompress(decoder, packed.data(), packedSize, unpacked.data(), size, scratch.data(), scratchSize);
}

// Empty when nobody can unpack this kind of section.
PoolBuffer ExtractGuidedSection(const Element& section) {
    ByteReader in(section.body);
    const EFI_GUID kind = in.Guid();
    const size_t dataOffset = in.U16();
    in.Skip(sizeof(uint16_t));
    if (in.Overran() || dataOffset > section.bytes.size()) return {};
    const auto* extractor = LocateProtocol<EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL>(kind);
    void* output = nullptr;
    size_t size = 0;
    uint32_t authentication = 0;
    if (!extractor ||
        EFI_ERROR(extractor->ExtractSection(extractor, section.bytes.data(), &output, &size, &authentication)))
        return {};
    return PoolBuffer::Adopt(output, size);
}

// Each search gives the result in `found` and adds the buffers that it lies in.
EFI_STATUS SearchSections(Bytes stream, EFI_SECTION_TYPE type, int depth, ImagePart& found);

EFI_STATUS SearchUnpacked(PoolBuffer stream, EFI_SECTION_TYPE type, int depth, ImagePart& found) {
    const EFI_STATUS status = SearchSections(stream.Bytes(), type, depth, found);
    if (!EFI_ERROR(status)) found.unpacked.push_back(std::move(stream));
    return status;
}

EFI_STATUS DecompressSection(const Element& section, EFI_SECTION_TYPE type, int depth, ImagePart& found) {
    EFI_DECOMPRESS_PROTOCOL* decoder;
    EFI_STATUS status = LocateProtocol(&decoder);
    if (EFI_ERROR(status)) return status;

    ByteReader in(section.body);
    in.Skip(sizeof(uint32_t));  // The unpacked length, which the packed data states too.
    const uint8_t compression = in.U8();
    const Bytes packed = in.Rest();
    if (in.Overran()) return EFI_NOT_FOUND;
    if (compression == kNotCompressed) return SearchSections(packed, type, depth, found);

    PoolBuffer unpacked;
    status = compression == kStandardCompression ? StandardDecompress(decoder, packed, unpacked)
                                                 : LzmaDecompress(packed, unpacked);
    return EFI_ERROR(status) ? status : SearchUnpacked(std::move(unpacked), type, depth, found);
}

EFI_STATUS SearchSections(Bytes stream, EFI_SECTION_TYPE type, int depth, ImagePart& found) {
    if (depth > kDeepestNesting) return EFI_NOT_FOUND;
    size_t offset = 0;
    while (const std::optional<Element> section = SectionAt(stream, offset)) {
        if (section->type == type) {
            found.bytes = section->bytes;
            found.body = section->body;
            return EFI_SUCCESS;
        }
        if (section->type == EFI_SECTION_GUID_DEFINED) {
            if (PoolBuffer extracted = ExtractGuidedSection(*section))
                return SearchUnpacked(std::move(extracted), type, depth + 1, found);
        } else if (section->type == EFI_SECTION_COMPRESSION) {
            if (!EFI_ERROR(DecompressSection(*section, type, depth + 1, found))) return EFI_SUCCESS;
        }
        offset += AlignUp(section->bytes.size(), kSectionAlignment);
    }
    return EFI_NOT_FOUND;
}

bool SearchImage(Bytes image, const EFI_GUID& name, int depth, ImagePart& found);

bool SearchNestedVolume(const Element& file, const EFI_GUID& name, int depth, ImagePart& found) {
    ImagePart nested;
    if (EFI_ERROR(SearchSections(file.body, EFI_SECTION_FIRMWARE_VOLUME_IMAGE, depth, nested))) return false;
    if (!SearchImage(nested.body, name, depth, found)) return false;
    for (PoolBuffer& buffer : nested.unpacked) found.unpacked.push_back(std::move(buffer));
    return true;
}

bool SearchVolume(Bytes volume, const EFI_GUID& name, int depth, ImagePart& found) {
    size_t offset = FirstFileOffset(volume);
    while (const std::optional<Element> file = FileAt(volume, offset)) {
        if (ByteReader(file->bytes).Guid() == name) {
            found.bytes = file->bytes;
            found.body = file->body;
            return true;
        }
        if (file->type == EFI_FV_FILETYPE_FIRMWARE_VOLUME_IMAGE && SearchNestedVolume(*file, name, depth + 1, found))
            return true;
        offset += AlignUp(file->bytes.size(), kFileAlignment);
    }
    return false;
}

bool SearchImage(Bytes image, const EFI_GUID& name, int depth, ImagePart& found) {
    for (size_t position = 0; position < image.size();) {
        const Bytes volume = VolumeAtStart(image.subspan(position));
        if (!volume.empty() && SearchVolume(volume, name, depth, found)) return true;
        position += volume.empty() ? kVolumeStep : volume.size();
    }
    return false;
}

}  // namespace

EFI_STATUS FindFfsFile(Bytes image, const EFI_GUID& name, ImagePart& file) {
    return SearchImage(image, name, 0, file) ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS FindSection(Bytes buffer, const EFI_GUID* fileName, EFI_SECTION_TYPE type, ImagePart& section) {
    if (!fileName) return SearchSections(buffer, type, 0, section);
    const EFI_STATUS status = FindFfsFile(buffer, *fileName, section);
    if (EFI_ERROR(status)) return status;
    const EFI_FV_FILETYPE fileType = ByteReader(section.bytes).Read<EFI_FFS_FILE_HEADER>().Type;
    if (fileType == EFI_FV_FILETYPE_RAW || fileType == EFI_FV_FILETYPE_FFS_PAD) return EFI_NOT_FOUND;
    return SearchSections(section.body, type, 0, section);
}

/*
 * Builds firmware images from the inside out: sections make up a file, files a volume, and a
 * volume goes behind a board header as an update file. Each builder returns finished bytes that
 * the next one takes as its body. Real LZMA data comes from running the xz program, while the
 * Decompress protocol installed here merely reverses bytes.
 */
#include "tests/sim/firmware_images.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "board/flash/flash_driver.h"
#include "platform/runtime/byte_writer.h"
#include "platform/uefi/protocols/decompress.h"
#include "tests/sim/firmware/checksums.h"
#include "tests/sim/firmware/handles.h"

namespace sim {
namespace {

constexpr size_t kBlockSize = 4096;
constexpr uint8_t kErased = 0xFF;

// Padding goes in front of a part, so nothing follows the last one. The negated unsigned size
// gives the distance to the next multiple as long as the alignment is a power of two: at size 10
// and alignment 4 it is 2.
Bytes Join(const std::vector<Bytes>& parts, size_t alignment, uint8_t filler) {
    ByteWriter out;
    for (const Bytes& part : parts) out.Fill(-out.Size() % alignment, filler).Bytes(part);
    return out.Take();
}

// Reversing keeps the length, so the unpacked size reported is the packed one.
EFI_DECOMPRESS_PROTOCOL gDecompress = {
    .GetInfo =
        [](auto*, const void*, uint32_t size, uint32_t* unpackedSize, uint32_t* scratchSize) {
            *unpackedSize = size;
            *scratchSize = 16;
            return EFI_SUCCESS;
        },
    .Decompress =
        [](auto*, const void* source, uint32_t size, void* destination, uint32_t, void*, uint32_t) {
            const auto* packed = static_cast<const uint8_t*>(source);
            std::reverse_copy(packed, packed + size, static_cast<uint8_t*>(destination));
            return EFI_SUCCESS;
        },
};

}  // namespace

Bytes Section(EFI_SECTION_TYPE type, const Bytes& body) {
    // The size counts the header and shares its word with the type in the top byte, so it must
    // stay below 16 MB. A body of 6 bytes with type 0x10 gives 0x1000000A.
    return ByteWriter().U32((sizeof(EFI_COMMON_SECTION_HEADER) + body.size()) | type << 24).Bytes(body).Take();
}

Bytes CompressionSection(uint8_t compression, const Bytes& packed) {
    return Section(EFI_SECTION_COMPRESSION, ByteWriter().U32(0).U8(compression).Bytes(packed).Take());
}

Bytes LzmaSection(const Bytes& sections) { return CompressionSection(2, LzmaCompress(sections)); }

Bytes FirmwareFile(const EFI_GUID& name, EFI_FV_FILETYPE type, const std::vector<Bytes>& sections) {
    constexpr uint32_t kDataValid = 0xF8;
    // The file header is 24 bytes long, so sections aligned to 4 within the body are aligned
    // within the file too.
    const Bytes body = Join(sections, 4, 0);
    ByteWriter out;
    out.Guid(name).U16(0).U8(type).U8(0).U32((sizeof(EFI_FFS_FILE_HEADER) + body.size()) | kDataValid << 24);
    return out.Bytes(body).Take();
}

Bytes FirmwareVolume(const std::vector<Bytes>& files) {
    constexpr uint16_t kHeaderLength = 72;
    const Bytes body = Join(files, 8, kErased);
    // Rounds down and then adds a block, so at least one erased byte follows the files: a body of
    // 4000 bytes gives 4096, one of 4024 gives 8192.
    const size_t size = (kHeaderLength + body.size()) / kBlockSize * kBlockSize + kBlockSize;
    ByteWriter out;
    out.Write(
        EFI_FIRMWARE_VOLUME_HEADER{.FvLength = size, .Signature = EFI_FVH_SIGNATURE, .HeaderLength = kHeaderLength});
    out.Fill(kHeaderLength - out.Size()).Bytes(body);
    return out.Fill(size - out.Size(), kErased).Take();
}

Bytes UpdateFile(const Bytes& volume, const std::string& model) {
    UpdateFileHeader header{
        {FwImageCapsuleGuid, kBlockSize, 0, static_cast<uint32_t>(kBlockSize + volume.size()), kBlockSize}};
    // A model longer than the field is cut, and one that fills it gets no terminator.
    model.copy(header.model, sizeof(header.model));
    Bytes file = ByteWriter().Write(header).Fill(kBlockSize - sizeof(header)).Bytes(volume).Take();
    // The checksum runs from the model to the end of the volume, so the file has to be assembled
    // first; the header is then copied over its start again.
    header.crc = Crc32(ByteSpan(file).subspan(offsetof(UpdateFileHeader, model)));
    std::ranges::copy(BytesOf(header), file.begin());
    return file;
}

Bytes VolumeWithFlashDriver(const Bytes& program) {
    const Bytes driver =
        FirmwareFile(FlashDriverFileGuid, EFI_FV_FILETYPE_DRIVER, {LzmaSection(Section(EFI_SECTION_PE32, program))});
    return FirmwareVolume({FirmwareFile({1}, EFI_FV_FILETYPE_FIRMWARE_VOLUME_IMAGE,
                                        {Section(EFI_SECTION_FIRMWARE_VOLUME_IMAGE, FirmwareVolume({driver}))})});
}

Bytes LzmaCompress(const Bytes& data, const std::string& options) {
    char path[] = "/tmp/lzma-XXXXXX";
    const int input = mkstemp(path);
    const bool written = write(input, data.data(), data.size()) == static_cast<ssize_t>(data.size());
    close(input);
    FILE* xz = popen(("xz --format=lzma --stdout " + options + " " + path).c_str(), "r");
    Bytes stream;
    // The int keeps a byte of 0xFF apart from EOF.
    for (int byte; (byte = fgetc(xz)) != EOF;) stream.push_back(byte);
    const bool packed = pclose(xz) == 0;
    unlink(path);
    // Checked before the size is patched in, since a failed run may leave a stream too short for
    // it.
    if (!written || !packed) throw std::runtime_error("xz failed");
    const uint64_t size = data.size();
    // In an .lzma header the unpacked size takes eight bytes, after one byte of properties and
    // four of dictionary size.
    std::ranges::copy(BytesOf(size), stream.begin() + 5);
    return stream;
}

void InstallDecompress() { Handles::Get().Install(&gDecompress); }

}  // namespace sim

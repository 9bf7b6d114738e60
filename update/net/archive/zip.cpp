#include "update/net/archive/zip.h"

#include "platform/runtime/byte_reader.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "platform/runtime/text.h"
#include "platform/uefi/private/flash.h"
#include "update/net/archive/inflate.h"

namespace {

constexpr size_t kLongestName = 127;

#pragma pack(push, 1)
struct LocalFileHeader {
    uint32_t signature;
    uint16_t versionNeeded, flags, method, time, date;
    uint32_t crc, packedSize, size;
    uint16_t nameLength, extraLength;
};
#pragma pack(pop)
static_assert(sizeof(LocalFileHeader) == 30);

void LogResult(std::span<const uint8_t> image) {
    ByteReader in(image);
    const uint64_t words[] = {in.U64(), in.U64(), in.U64()};
    DebugWrite("Check CRC32 ok!!\nUnzip ROM2 \n");
    DebugPrint("Unzip outputBuffer = %lx, 10h = %lx\n", words[0], words[2]);
    DebugPrint("Unzip outputBufferSize = %x, HTTPptr->RomSize = %d\n", image.size(), image.size());
}

}  // namespace

EFI_STATUS UnzipRom(std::span<const uint8_t> archive, ZipEntry& entry) {
    DebugWrite("Unzip ROM \n");
    ByteReader in(archive);
    const auto header = in.Read<LocalFileHeader>();
    const std::span<const uint8_t> nameField = in.Bytes(header.nameLength);
    in.Skip(header.extraLength);
    const std::span<const uint8_t> packed = in.Bytes(header.packedSize);
    const std::string_view name = BoundedText(reinterpret_cast<const char*>(nameField.data()), nameField.size());
    if (in.Overran() || name.empty() || name.size() > kLongestName || header.size == 0) return EFI_CRC_ERROR;
    DebugPrint(" read Zip File C8outFileName = %a\n", name);
    // An entry that the flash could not take is no update, whatever it decodes to.
    if (const uint32_t declared = header.size; declared > kLargestUpdateFile) {
        DebugPrint("Unzip size %u is beyond the largest update\n", declared);
        return EFI_CRC_ERROR;
    }

    // The decoder writes what the CRC then covers, and the rest is cut off.
    PoolBuffer data = PoolBuffer::AllocateUncleared(header.size);
    if (!data) return EFI_OUT_OF_RESOURCES;
    size_t size = data.size(), packedSize = packed.size();
    DebugWrite("puff \n");
    const InflateResult result = puff(data.data(), &size, packed.data(), &packedSize);
    DebugWrite("puff2 \n");

    // A stream that broke off leaves the whole declared size as the length, so it is refused before any CRC.
    const bool whole = result == InflateResult::Complete || result == InflateResult::OutputFull;
    if (!whole || size == 0) {
        DebugPrint("puff error %d\n", static_cast<int>(result));
        return EFI_CRC_ERROR;
    }
    const uint32_t expected = header.crc, computed = Crc32(data.data(), size);
    if (computed != expected) {
        DebugPrint("Check CRC32 error: %x != %x\n", expected, computed);
        return EFI_CRC_ERROR;
    }
    if (size != data.size() && !data.Resize(size)) return EFI_OUT_OF_RESOURCES;
    LogResult(data.Bytes());
    entry = {Widen(name), std::move(data)};
    return EFI_SUCCESS;
}

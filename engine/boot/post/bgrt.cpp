#include "engine/boot/post/bgrt.h"

#include <numeric>

#include "engine/boot/post/logo_decoders.h"
#include "platform/runtime/byte_reader.h"
#include "platform/runtime/services.h"
#include "platform/uefi/protocols/acpi_sdt.h"

BGRT_TABLE* gBgrtTable = nullptr;
size_t gBgrtTableKey = 0;

namespace {

constexpr uint8_t kImageDisplayed = 1;
constexpr uint32_t kBgrtSignature = 'B' | 'G' << 8 | 'R' << 16 | 'T' << 24;
// Far more tables than any firmware installs: the walk ends even if the list never does.
constexpr size_t kMostAcpiTables = 1024;
// Leaves other firmware room to put a larger picture in its place.
constexpr size_t kLeastBitmapBuffer = 0x400000;

PoolBuffer CaptureLogoBitmap(const ScreenRect& logo) {
    const BltImage pixels = CaptureScreen(logo.x, logo.y, logo.width, logo.height);
    if (pixels.Empty()) return {};

    BMP_IMAGE_HEADER header{};
    header.signature = BMP_IMAGE_HEADER::kSignature;
    header.pixelOffset = sizeof(header);
    header.infoSize = BMP_IMAGE_HEADER::kInfoSize;
    header.width = static_cast<uint32_t>(pixels.width);
    header.height = static_cast<uint32_t>(pixels.height);
    header.planes = 1;
    header.bitsPerPixel = 24;
    header.imageSize = static_cast<uint32_t>(header.RowSize() * pixels.height);
    header.fileSize = header.pixelOffset + header.imageSize;

    PoolBuffer bitmap = PoolBuffer::Allocate(std::max(size_t{header.fileSize}, kLeastBitmapBuffer));
    if (!bitmap) return {};
    *bitmap.As<BMP_IMAGE_HEADER>() = header;
    for (size_t row = 0; row < pixels.height; ++row) {
        uint8_t* out = &bitmap[header.pixelOffset + row * header.RowSize()];
        for (const auto& pixel : std::span(pixels.Row(pixels.height - 1 - row), pixels.width)) {
            *out++ = pixel.Blue;
            *out++ = pixel.Green;
            *out++ = pixel.Red;
        }
    }
    return bitmap;
}

void SealChecksum(BGRT_TABLE& table) {
    table.checksum = 0;
    const std::span<const uint8_t> bytes = BytesOf(table);
    table.checksum = static_cast<uint8_t>(-std::accumulate(bytes.begin(), bytes.end(), 0));
}

BGRT_TABLE BuildBgrtTable(const uint8_t* bitmap, const ScreenRect& logo) {
    BGRT_TABLE table = {
        .signature = {'B', 'G', 'R', 'T'},
        .length = sizeof(BGRT_TABLE),
        .revision = 1,
        .checksum = 0,
        .oemId = {'Q', 'A', 'R', 'M', 'I', 'N'},
        .oemTableId = {'Z', ' ', 'E', ' ', 'L', ' '},
        .oemRevision = 0x01072009,
        .creatorId = {'Z', 'E', 'L', ' '},
        .creatorRevision = 0x00010013,
        .version = 1,
        .status = kImageDisplayed,
        .imageType = 0,
        .imageAddress = reinterpret_cast<uintptr_t>(bitmap),
        .imageOffsetX = static_cast<uint32_t>(logo.x),
        .imageOffsetY = static_cast<uint32_t>(logo.y),
    };
    SealChecksum(table);
    return table;
}

// The operating system takes the first BGRT it finds, so a table that other firmware published before ours goes.
void RemoveOtherBgrtTables(EFI_ACPI_TABLE_PROTOCOL* acpi) {
    auto* tables = LocateProtocol<EFI_ACPI_SDT_PROTOCOL>();
    if (!tables || !tables->GetAcpiTable) return;
    size_t index = 0;
    for (size_t step = 0; step < kMostAcpiTables; ++step) {
        EFI_ACPI_DESCRIPTION_HEADER* table = nullptr;
        uint32_t version = 0;
        size_t key = 0;
        if (EFI_ERROR(tables->GetAcpiTable(index, &table, &version, &key)) || !table) return;
        const bool isOurs = gBgrtTable && key == gBgrtTableKey;
        // The tables behind one that was taken out move up by one.
        if (table->Signature == kBgrtSignature && !isOurs && !EFI_ERROR(acpi->UninstallAcpiTable(acpi, key))) continue;
        ++index;
    }
}

}  // namespace

void InstallBgrtTable(const ScreenRect& logo) {
    auto* acpi = LocateProtocol<EFI_ACPI_TABLE_PROTOCOL>();
    if (!acpi) return;
    PoolBuffer bitmap = CaptureLogoBitmap(logo);
    if (!bitmap) return;
    const BGRT_TABLE table = BuildBgrtTable(bitmap.data(), logo);
    RemoveOtherBgrtTables(acpi);
    if (EFI_ERROR(acpi->InstallAcpiTable(acpi, &table, sizeof(table), &gBgrtTableKey))) return;
    bitmap.Release();
    gBgrtTable = new BGRT_TABLE(table);
}

void UpdateBgrtStatus() {
    if (!gBgrtTable) return;
    gBgrtTable->status = 0;
    SealChecksum(*gBgrtTable);
    auto* acpi = LocateProtocol<EFI_ACPI_TABLE_PROTOCOL>();
    if (!acpi || EFI_ERROR(acpi->UninstallAcpiTable(acpi, gBgrtTableKey))) return;
    gBgrtTableKey = 0;
    RemoveOtherBgrtTables(acpi);
    acpi->InstallAcpiTable(acpi, gBgrtTable, sizeof(BGRT_TABLE), &gBgrtTableKey);
}

void RemoveBgrtTable() {
    auto* acpi = gBgrtTable ? LocateProtocol<EFI_ACPI_TABLE_PROTOCOL>() : nullptr;
    if (!acpi || EFI_ERROR(acpi->UninstallAcpiTable(acpi, gBgrtTableKey))) return;
    PoolFree(reinterpret_cast<void*>(gBgrtTable->imageAddress));
    delete std::exchange(gBgrtTable, nullptr);
    gBgrtTableKey = 0;
}

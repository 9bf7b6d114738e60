/*
 * Simulates the graphics output with an array of 32-bit pixels whose address is also handed out as
 * the frame buffer. PowerOn enters the start mode and publishes the protocol on two handles, or
 * publishes nothing if the test left no modes. SetMode enters another mode, and Blt checks its
 * rectangles, copies row by row and records what it drew. Both tell Console when its text has been
 * covered. SavePng turns pixels into an uncompressed PNG file.
 */
#include "tests/sim/devices/display.h"

#include <fstream>

#include "tests/sim/devices/console.h"
#include "tests/sim/firmware/checksums.h"
#include "tests/sim/firmware/device_paths.h"
#include "tests/sim/firmware/handles.h"
#include "tests/sim/firmware/pool.h"
#include "tests/sim/processor.h"

namespace sim {
namespace {

constexpr size_t kPixelSize = sizeof(uint32_t);

EFI_GRAPHICS_OUTPUT_MODE_INFORMATION Describe(Display::Mode mode) {
    EFI_GRAPHICS_OUTPUT_MODE_INFORMATION info{};
    // Scan lines have no padding, so a row of 1024 pixels is 4096 bytes.
    info.HorizontalResolution = info.PixelsPerScanLine = mode.width;
    info.VerticalResolution = mode.height;
    info.PixelFormat = PixelBlueGreenRedReserved8BitPerColor;
    return info;
}

// Serves as source and as target, hence the const_cast. A stride of 0 makes every y yield the same
// row.
struct Surface {
    const void* pixels;
    size_t stride;
    uint8_t* At(size_t x, size_t y) const {
        return static_cast<uint8_t*>(const_cast<void*>(pixels)) + y * stride + x * kPixelSize;
    }
};

void AppendBigEndian(Bytes& to, uint32_t value) { Append(to, BytesOf(__builtin_bswap32(value))); }

// The length counts the data alone, while the checksum covers the type as well.
void AppendChunk(Bytes& png, std::string_view type, ByteSpan data) {
    Bytes chunk = ToBytes(type);
    Append(chunk, data);
    AppendBigEndian(png, data.size());
    Append(png, chunk);
    AppendBigEndian(png, Crc32(chunk));
}

// A zlib stream of stored blocks: the driver's own copy of zlib can only unpack.
Bytes Store(ByteSpan data) {
    Bytes stream{0x78, 0x01};
    for (ByteSpan rest = data; !rest.empty();) {
        // A stored block holds at most 65535 bytes, and only the last has its flag set: 100000
        // bytes become a block of 65535 with 0 and one of 34465 with 1.
        const auto size = static_cast<uint16_t>(std::min<size_t>(rest.size(), UINT16_MAX));
        stream.push_back(size == rest.size());
        Append(stream, BytesOf(size));
        Append(stream, BytesOf(static_cast<uint16_t>(~size)));
        Append(stream, rest.first(size));
        rest = rest.subspan(size);
    }
    AppendBigEndian(stream, Adler32(data));
    return stream;
}

}  // namespace

void Display::PowerOn(EFI_HANDLE consoleHandle) {
    blits.clear();
    modesSet.clear();
    if (modes.empty()) return;
    Enter(std::min<uint32_t>(startMode, modes.size() - 1));
    protocol_.QueryMode = kMember<&Display::QueryMode>;
    protocol_.SetMode = kMember<&Display::SetMode>;
    protocol_.Blt = kMember<&Display::Blt>;
    protocol_.Mode = &state_;
    // As with a console splitter, the console's handle offers the protocol too, but has no device path.
    Handles::Get().Install(&protocol_, consoleHandle);
    handle = Handles::Get().Install(&protocol_, Handles::Get().InstallPath(Path({PciRootNode(), PciNode(1, 0)})));
}

void Display::Enter(uint32_t mode) {
    info_ = Describe(modes[mode]);
    pixels_.resize(Width() * Height());
    Blank();
    state_.MaxMode = modes.size();
    state_.Mode = mode;
    state_.Info = &info_;
    state_.SizeOfInfo = sizeof info_;
    // Taken after the resize, which may move the pixels; an address from before a mode change may
    // no longer be valid.
    state_.FrameBufferBase = reinterpret_cast<uintptr_t>(pixels_.data());
    state_.FrameBufferSize = pixels_.size() * kPixelSize;
}

void Display::Blank() {
    showsPicture_ = false;
    if (!pixels_.empty()) std::memset(pixels_.data(), 0, pixels_.size() * kPixelSize);
}

EFI_STATUS Display::QueryMode(uint32_t mode, size_t* size, EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** info) {
    if (!size || !info || mode >= modes.size()) return EFI_INVALID_PARAMETER;
    *size = sizeof **info;
    *info = static_cast<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION*>(Pool::Get().Duplicate(BytesOf(Describe(modes[mode]))));
    // The mode information is a pool copy that the caller has to free; a null copy is reported as
    // lack of memory.
    return *info ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

EFI_STATUS Display::SetMode(uint32_t mode) {
    if (mode >= modes.size()) return EFI_UNSUPPORTED;
    // A failure set by the test leaves mode, pixels and modesSet untouched.
    if (EFI_ERROR(setModeStatus)) return setModeStatus;
    modesSet.push_back(mode);
    Enter(mode);
    Console::Get().Cover();
    Processor::Get().NoteProgress();
    return EFI_SUCCESS;
}

bool Display::Contains(size_t x, size_t y, size_t width, size_t height) const {
    const size_t right = Width(), bottom = Height();
    // Subtracting avoids a sum that could wrap around. At x 1020 of 1024, only 4 pixels remain, so
    // a width of 8 is refused.
    return x <= right && width <= right - x && y <= bottom && height <= bottom - y;
}

EFI_STATUS Display::Blt(const void* buffer, EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation, size_t sourceX, size_t sourceY,
                        size_t x, size_t y, size_t width, size_t height, size_t delta) {
    const bool reads = operation == EfiBltVideoToBltBuffer || operation == EfiBltVideoToVideo;
    const bool writes = operation != EfiBltVideoToBltBuffer;
    if (operation > EfiBltVideoToVideo || width == 0 || height == 0) return EFI_INVALID_PARAMETER;
    if (!buffer && operation != EfiBltVideoToVideo) return EFI_INVALID_PARAMETER;
    // Only the screen's side can be checked; the size of the caller's buffer is unknown, so the
    // caller must make it large enough.
    if ((reads && !Contains(sourceX, sourceY, width, height)) || (writes && !Contains(x, y, width, height))) {
        return EFI_INVALID_PARAMETER;
    }

    const Surface screen{pixels_.data(), Width() * kPixelSize};
    // A delta of 0 means that the buffer's rows are exactly as wide as the rectangle; to use part
    // of a wider buffer, the caller must pass its row size in bytes.
    Surface from = reads ? screen : Surface{buffer, delta ? delta : width * kPixelSize};
    const Surface to = writes ? screen : Surface{buffer, delta ? delta : width * kPixelSize};
    std::vector<uint32_t> fillRow;
    if (operation == EfiBltVideoFill) {
        uint32_t color;
        std::memcpy(&color, buffer, sizeof color);
        fillRow.assign(width, color);
        // One row of the colour with stride 0 serves as the source for every row, whatever sourceY
        // is.
        from = {fillRow.data(), 0};
        sourceX = 0;
    }
    for (size_t i = 0; i < height; ++i) {
        // When rows 0 to 9 move to 5 to 14, going from the top would overwrite rows 5 to 9 before
        // they are read, so the copy starts at the bottom. Overlap within a row is left to
        // memmove.
        const size_t row = y > sourceY ? height - 1 - i : i;  // The two rectangles may overlap.
        std::memmove(to.At(x, y + row), from.At(sourceX, sourceY + row), width * kPixelSize);
    }
    // Reading pixels back changes nothing on the screen, so it is neither recorded nor counted as
    // a frame.
    if (!writes) return EFI_SUCCESS;
    showsPicture_ = true;
    blits.push_back({operation, x, y, width, height});
    // The rectangle is known to fit, so an equal area means the whole screen. Smaller drawings
    // leave the console's cells alone.
    if (width * height == pixels_.size()) Console::Get().Cover();
    Processor::Get().NoteFrame();
    return EFI_SUCCESS;
}

void Display::SavePng(const std::string& path) const { SavePng(path, pixels_, Width()); }

void Display::SavePng(const std::string& path, const std::vector<uint32_t>& pixels, int width) {
    const int height = static_cast<int>(pixels.size()) / width;
    // Each row is a filter byte and three bytes per pixel, 3073 bytes for 1024 pixels.
    Bytes rows((1 + 3 * width) * height);
    uint8_t* out = rows.data();
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (i % width == 0) ++out;  // Each row starts with its filter, which is none.
        // Red is in bits 16 to 23, so 0x00FF8000 is written as FF 80 00; the top byte is dropped.
        for (const int shift : {16, 8, 0}) *out++ = pixels[i] >> shift;
    }
    constexpr uint8_t kEightBitRgb[] = {8, 2, 0, 0, 0};
    Bytes header;
    AppendBigEndian(header, width);
    AppendBigEndian(header, height);
    Append(header, kEightBitRgb);

    Bytes png = ToBytes("\x89PNG\r\n\x1A\n");
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", Store(rows));
    AppendChunk(png, "IEND", {});
    if (!std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size())) {
        Violation("cannot write " + path);
    }
}

}  // namespace sim

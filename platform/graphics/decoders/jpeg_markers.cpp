// The segments of a JPEG file, up to its entropy-coded data.
#include <algorithm>
#include <numeric>
#include <string_view>

#include "platform/graphics/jpeg_core.h"

namespace {

using Bytes = std::span<const uint8_t>;

enum Marker : uint8_t {
    kStuffing = 0x00,
    kBaselineFrame = 0xC0,
    kHuffmanTables = 0xC4,
    kLastFrameKind = 0xCF,
    kFirstRestart = 0xD0,
    kLastRestart = 0xD7,
    kStartOfImage = 0xD8,
    kEndOfImage = 0xD9,
    kStartOfScan = 0xDA,
    kQuantisationTables = 0xDB,
    kRestartInterval = 0xDD,
    kFirstApplication = 0xE0,
    kMarkerLead = 0xFF,
};

constexpr size_t kComponents = 3;
constexpr size_t kBlockSize = 64;
constexpr size_t kCodeLengths = 16;
// Horizontal factor in the upper four bits, vertical in the lower: 0x22 means two samples each way
// for one of a 0x11 component.
constexpr uint8_t kFullResolution = 0x11;
constexpr uint8_t kDoubleResolution = 0x22;

uint16_t BigEndian16(Bytes bytes, size_t offset) {
    return static_cast<uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

// Accepts only 8-bit samples in three components, the last two at 1x1 and the first at 1x1 or 2x2,
// since the scan decoder knows no other layout of blocks.
bool ReadFrame(Bytes payload, JpegFile& file) {
    constexpr size_t kFixedPart = 6;  // precision, height, width, component count
    constexpr size_t kEntrySize = 3;  // id, sampling factors, table number
    if (payload.size() < kFixedPart + kComponents * kEntrySize || payload[0] != 8 || payload[5] != kComponents)
        return false;
    const auto sampling = [&](size_t component) { return payload[kFixedPart + component * kEntrySize + 1]; };
    file.height = BigEndian16(payload, 1);
    file.width = BigEndian16(payload, 3);
    file.subsampled = sampling(0) == kDoubleResolution;
    return (file.subsampled || sampling(0) == kFullResolution) && sampling(1) == kFullResolution &&
           sampling(2) == kFullResolution;
}

// A table with another id than the expected ones, or given twice, refuses the file.
bool ReadQuantisationTables(Bytes payload, JpegFile& file) {
    // One segment may carry several tables, each an id byte followed by 64 one-byte entries.
    for (; !payload.empty(); payload = payload.subspan(1 + kBlockSize)) {
        if (payload.size() < 1 + kBlockSize || payload[0] >= file.tables.size()) return false;
        Bytes& table = file.tables[payload[0]].quantisation;
        if (!table.empty()) return false;
        table = payload.subspan(1, kBlockSize);
    }
    return true;
}

bool ReadHuffmanTables(Bytes payload, JpegFile& file) {
    while (!payload.empty()) {
        const size_t kind = payload[0] >> 4;
        const size_t id = payload[0] & 0x0F;
        if (payload.size() < 1 + kCodeLengths || kind > 1 || id >= file.tables.size()) return false;
        const Bytes counts = payload.subspan(1, kCodeLengths);
        // The 16 counts say how many codes each length has, and one symbol byte follows per code:
        // counts adding up to 12 make a table of 29 bytes.
        const size_t size = 1 + kCodeLengths + std::accumulate(counts.begin(), counts.end(), size_t{0});
        Bytes& table = kind == 0 ? file.tables[id].dc : file.tables[id].ac;
        if (size > std::min(1 + kCodeLengths + kJpegMaxHuffmanCodes, payload.size()) || !table.empty()) return false;
        // The view keeps the leading id byte and the counts, because JpegBuildHuffmanCodes expects
        // the counts to start at index 1.
        table = payload.first(size);
        payload = payload.subspan(size);
    }
    return true;
}

bool ReadSegment(uint8_t marker, Bytes payload, JpegMarkerRules rules, JpegFile& file) {
    constexpr std::array<uint8_t, 5> kJfif = {'J', 'F', 'I', 'F', 0};
    switch (marker) {
    case kBaselineFrame: return ReadFrame(payload, file);
    case kHuffmanTables: return ReadHuffmanTables(payload, file);
    case kQuantisationTables: return ReadQuantisationTables(payload, file);
    case kRestartInterval:
        if (payload.size() < sizeof(uint16_t)) return false;
        file.restartInterval = BigEndian16(payload, 0);
        return true;
    case kFirstApplication:
        // Once set, the flag survives later segments with this marker that hold something else.
        file.hasJfifHeader |= payload.size() >= kJfif.size() && std::ranges::equal(payload.first(kJfif.size()), kJfif);
        return true;
    default:
        // The other frame kinds, progressive among them, are refused under either rule; 0xC4 lies
        // in this range too but was handled above as Huffman tables.
        if (marker > kBaselineFrame && marker <= kLastFrameKind) return false;
        return rules == JpegMarkerRules::kLenient || marker > kFirstApplication ||
               (marker >= kFirstRestart && marker <= kLastRestart);
    }
}

// Checked only when the scan starts, as the frame and the tables may come in any order before it.
// The decoder then indexes the tables without looking whether they are there.
bool IsReadyForScan(const JpegFile& file, Bytes scanHeader) {
    constexpr size_t kScanHeaderSize = 1 + 2 * kComponents + 3;
    const auto complete = [](const JpegFile::ComponentTables& tables) {
        return !tables.quantisation.empty() && !tables.dc.empty() && !tables.ac.empty();
    };
    return scanHeader.size() == kScanHeaderSize && scanHeader[0] == kComponents && file.width != 0 &&
           file.height != 0 && std::ranges::all_of(file.tables, complete);
}

}  // namespace

// The result holds views into `bytes`, not copies, so the caller must keep the buffer alive until
// the scan is decoded. Leaving the loop by any break, or by running out of bytes, gives nullopt;
// the one success is a scan header that finds everything ready.
std::optional<JpegFile> JpegParseMarkers(Bytes bytes, JpegMarkerRules rules) {
    constexpr size_t kMarkerSize = 2;
    constexpr size_t kLengthSize = 2;
    if (bytes.size() < kMarkerSize || bytes[0] != kMarkerLead || bytes[1] != kStartOfImage) return std::nullopt;
    JpegFile file;
    while (bytes.size() >= kMarkerSize + kLengthSize) {
        const uint8_t marker = bytes[1];
        if (bytes[0] != kMarkerLead || marker == kStuffing || marker == kMarkerLead) {
            if (rules == JpegMarkerRules::kStrict) break;
            // Moving on by a single byte lets the lenient rule find the next marker after stray
            // data or fill: in FF FF DB the first FF is dropped and FF DB is read.
            bytes = bytes.subspan(1);
            continue;
        }
        bytes = bytes.subspan(kMarkerSize);
        // Has no length field after it. The opening marker was tested but not consumed, so the
        // first turn of the loop ends here.
        if (marker == kStartOfImage) continue;
        if (marker == kEndOfImage) break;

        const size_t length = BigEndian16(bytes, 0);
        // The length counts its own two bytes: 67 leaves a payload of 65, one quantisation table.
        // Anything below 2 would make the subtraction below wrap round.
        if (length < kLengthSize || length > bytes.size()) break;
        const Bytes payload = bytes.subspan(kLengthSize, length - kLengthSize);
        bytes = bytes.subspan(length);
        if (marker == kStartOfScan) {
            if (!IsReadyForScan(file, payload)) break;
            // Runs to the end of the buffer, end marker included; the bit reader stops at that
            // marker itself.
            file.entropyData = bytes;
            return file;
        }
        if (!ReadSegment(marker, payload, rules, file)) break;
    }
    return std::nullopt;
}

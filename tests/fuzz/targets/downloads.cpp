// What the update client takes from the network: name server replies, HTTP responses, the update index and the ZIP
// archives with their deflate streams.
#include "tests/fuzz/fuzz_target.h"
#include "tests/sim/network/servers.h"
#include "update/net/archive/inflate.h"
#include "update/net/archive/zip.h"
#include "update/net/dns_message.h"
#include "update/net/http_message.h"
#include "update/net/update_index.h"

namespace {

using fuzz::Bytes;

// RunDns and DnsSeeds build their query from the same two values, so the seed answers the very
// query that the parser compares it with. A DNS reply repeats the ID of its query.
constexpr uint16_t kQueryId = 0x4A17;
constexpr char kHost[] = "update.board.example";

std::string_view TextOf(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

Bytes BytesOfText(std::string_view text) { return Bytes(text.begin(), text.end()); }

void RunDns(sim::Machine&, std::span<const uint8_t> input) {
    const std::optional<std::vector<uint8_t>> query = BuildDnsQuery(kQueryId, kHost);
    if (query) ParseDnsReply(*query, input);
}

std::vector<Bytes> DnsSeeds() {
    const std::optional<std::vector<uint8_t>> query = BuildDnsQuery(kQueryId, kHost);
    sim::DnsServer server;
    const std::optional<Bytes> reply = server.Answer({{192, 0, 2, 53}}, *query, {{203, 0, 113, 80}});
    return {*reply};
}

// Each part is a segment as TCP delivers it.
void RunHttp(sim::Machine&, std::span<const uint8_t> input) {
    // The response code is read from the first segment alone, while the reader gets the segments
    // one by one until it refuses one or has the whole response. Segments after that point are
    // ignored.
    const auto segments = fuzz::SplitParts(input);
    if (!segments.empty()) GetResponseCode(TextOf(segments[0]));
    HttpResponseReader reader;
    for (const std::span<const uint8_t> segment : segments) {
        if (reader.Add(TextOf(segment)) != EFI_SUCCESS || reader.IsComplete()) break;
    }
    // The body is taken even after a refusal or an unfinished response, so that this call meets a
    // reader in those states too.
    reader.TakeBody();
}

std::vector<Bytes> HttpSeeds() {
    // The first response splits its 10 bytes of body into 5 and 5 over two segments, the second
    // has no body, and the third gives no length, so that only the closing connection ends it.
    return {fuzz::JoinParts({BytesOfText("HTTP/1.1 200 OK\r\nServer: Simulated\r\nContent-Length: 10\r\n\r\nhello"),
                             BytesOfText("world")}),
            fuzz::JoinParts({BytesOfText("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n")}),
            fuzz::JoinParts({BytesOfText("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"), BytesOfText("body")})};
}

void RunUpdateIndex(sim::Machine&, std::span<const uint8_t> input) { AnalyzeIdx(TextOf(input)); }

std::vector<Bytes> UpdateIndexSeeds() {
    // The second index varies the form: a tab instead of a space before the path, a path of just a
    // slash, and a last tag with no value.
    return {BytesOfText(sim::IndexEntry("0102", "/boards/m/0102") + sim::IndexEntry("0110", "/boards/m/0110")),
            BytesOfText("<version> 9999\r\n<release-date> 31/12/2099\r\n<path>\t/\r\n\r\n<version>\r\n")};
}

void RunZip(sim::Machine&, std::span<const uint8_t> input) {
    ZipEntry entry;
    UnzipRom(input, entry);
}

Bytes Sample() {
    Bytes data;
    // Most bytes cycle through A, B and C, which gives the compressor repeats to refer back to.
    // Every 13th byte breaks the cycle with the low byte of i * 7: 91 at 13, 17 at 39.
    for (int i = 0; i < 5000; ++i) data.push_back(static_cast<uint8_t>(i % 13 == 0 ? i * 7 : 'A' + i % 3));
    return data;
}

std::vector<Bytes> ZipSeeds() { return {sim::ZipOf("BOARD.ROM", Sample()), sim::ZipOf("a/b/c.rom", Bytes{1})}; }

// The first byte chooses the room for the output, so that a full buffer is tried too.
void RunInflate(sim::Machine&, std::span<const uint8_t> input) {
    // Without a first byte there is no room to choose, and the size less one would wrap around.
    if (input.empty()) return;
    // The room runs from 0 bytes to 255 * 64 = 16320.
    Bytes output(size_t{input[0]} * 64);
    size_t outputLength = output.size(), inputLength = input.size() - 1;
    puff(output.data(), &outputLength, input.data() + 1, &inputLength);
    size_t counted = 0;
    // puff writes the number of bytes it used back into the length, so the second call needs it
    // set again. With no output buffer puff only counts what the stream would unpack to.
    inputLength = input.size() - 1;
    puff(nullptr, &counted, input.data() + 1, &inputLength);
}

std::vector<Bytes> InflateSeeds() {
    std::vector<Bytes> seeds;
    for (const int level : {1, 6, 9}) {
        // 0xFF gives 16320 bytes of room, enough for the 5000 of the sample, so the seeds can
        // unpack to their end.
        Bytes seed{0xFF};
        const Bytes packed = sim::Deflate(Sample(), level);
        seed.insert(seed.end(), packed.begin(), packed.end());
        seeds.push_back(seed);
    }
    return seeds;
}

// These targets keep the default shortage, so the fuzzer's input has one more byte in front than
// the run functions see: an inflate seed becomes 0, 0xFF and then the stream.
const fuzz::Registration dns({"dns", sim::Boot::FirmwareOnly, RunDns, DnsSeeds});
const fuzz::Registration http({"http", sim::Boot::FirmwareOnly, RunHttp, HttpSeeds});
const fuzz::Registration updateIndex({"update_index", sim::Boot::FirmwareOnly, RunUpdateIndex, UpdateIndexSeeds});
const fuzz::Registration zip({"zip", sim::Boot::FirmwareOnly, RunZip, ZipSeeds});
const fuzz::Registration inflate({"inflate", sim::Boot::FirmwareOnly, RunInflate, InflateSeeds});

}  // namespace

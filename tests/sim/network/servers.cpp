/*
 * Plays the servers at the far end of the simulated network: it turns a raw DNS query or HTTP
 * request into the bytes of a reply, and builds archives and index text for a test to serve. Both
 * servers log what they are asked before they settle on an answer, and a test's tamper function
 * gets the finished reply last. Nothing here sends or delays anything; that is left to the
 * callers, who get plain bytes back.
 */
#include "tests/sim/network/servers.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/runtime/byte_writer.h"
#include "tests/sim/firmware/checksums.h"
#include "tests/sim/processor.h"

namespace sim {
namespace {

constexpr uint16_t kDnsHeaderSize = 12;
constexpr uint16_t kReplyFlags = 0x8180, kNamePointer = 0xC000, kTypeA = 1, kTypeAlias = 5, kClassInternet = 1;
constexpr uint32_t kTimeToLive = 60;

// The record's name is a compression pointer to where that name already stands in the reply:
// offset 12 gives 0xC00C.
void AddRecord(ByteWriter& reply, size_t nameOffset, uint16_t type, ByteSpan data) {
    reply.U16BigEndian(kNamePointer | nameOffset).U16BigEndian(type).U16BigEndian(kClassInternet);
    reply.U32BigEndian(kTimeToLive).U16BigEndian(data.size()).Bytes(data);
}

}  // namespace

std::string IpText(const Ip& ip) { return Printf("%u.%u.%u.%u", ip.Addr[0], ip.Addr[1], ip.Addr[2], ip.Addr[3]); }

std::optional<Bytes> DnsServer::Answer(const Ip& server, ByteSpan query, const Ip& webServer) {
    ByteReader in(query);
    // Read and written back in the same byte order, so the client gets its own ID unchanged.
    const uint16_t id = in.U16();
    in.Seek(kDnsHeaderSize);
    std::string name;
    while (const uint8_t length = in.U8()) {
        const ByteSpan label = in.Bytes(length);
        name += (name.empty() ? "" : ".") + std::string(label.begin(), label.end());
    }
    // The question has to end the message, so a query that carries further records is a violation
    // too.
    if (in.U16BigEndian() != kTypeA || in.U16BigEndian() != kClassInternet || !in.AtEnd()) {
        Violation("a malformed DNS query");
        return std::nullopt;
    }
    // Logged before the check for silence, so that a test also sees the queries that got no reply.
    queries.push_back({IpText(server), name, Processor::Get().Now()});
    if (std::ranges::count(silent, server)) return std::nullopt;

    const std::vector<Ip> given = addresses.empty() ? std::vector<Ip>{webServer} : addresses;
    ByteWriter out;
    out.U16(id).U16BigEndian(kReplyFlags).U16BigEndian(1).U16BigEndian(1 + given.size()).U32(0);
    out.Bytes(query.subspan(kDnsHeaderSize));
    // The literal is split because the hex escape would otherwise take in the e that follows it.
    const std::string alias =
        "\x03www\x07"
        "example";
    AddRecord(out, kDnsHeaderSize, kTypeAlias, BytesOfText(alias));
    // The alias was written last, so it starts at the size less its length. The address records
    // point there for their name.
    const size_t aliasOffset = out.Size() - BytesOfText(alias).size();
    for (const Ip& address : given) AddRecord(out, aliasOffset, kTypeA, BytesOf(address));
    Bytes reply = out.Take();
    if (tamper) tamper(reply);
    return reply;
}

HttpServer::Response HttpServer::Answer(const std::string& request) {
    // For GET /a HTTP/1.1 the start is 4 and the next space is at 6, which gives /a.
    const size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    requests.push_back(request);
    paths.push_back(path);

    const bool found = files.contains(path);
    const Bytes body = found ? files[path] : ToBytes("No such file");
    Response response{ToBytes(Printf("HTTP/1.1 %s\r\nServer: Simulated\r\nContent-Length: %zu\r\n\r\n",
                                     found ? "200 OK" : "404 Not Found", body.size()))};
    Append(response.bytes, body);
    if (tamper) tamper(path, response);
    return response;
}

Bytes Deflate(ByteSpan content, int level) {
    constexpr size_t kGzipHeaderSize = 10, kGzipTrailerSize = 8;
    char path[] = "/tmp/deflate-XXXXXX";
    close(mkstemp(path));
    FILE* gzip = popen(Printf("gzip -%d --no-name > %s", level, path).c_str(), "w");
    if (!content.empty()) std::fwrite(content.data(), 1, content.size(), gzip);
    // pclose waits for gzip to end, so the file is complete before it is read.
    const bool packed = pclose(gzip) == 0;
    const Bytes file = ReadHostFile(path);
    std::remove(path);
    // With no name stored, the gzip header is exactly 10 bytes, and what remains between it and
    // the trailer is the raw deflate stream.
    if (packed) return {file.begin() + kGzipHeaderSize, file.end() - kGzipTrailerSize};
    Violation("gzip failed");
    return {};
}

// Writes the local header and the data. The data starts at 30 + name + 4 bytes, so a reader that
// ignores the extra field begins four bytes early.
Bytes ZipOf(const std::string& name, ByteSpan content) {
    constexpr uint32_t kSignature = 0x04034B50;
    constexpr uint16_t kVersionNeeded = 20, kDeflated = 8, kExtraSize = 4;
    const Bytes packed = Deflate(content);
    ByteWriter zip;
    zip.U32(kSignature).U16(kVersionNeeded).U16(0).U16(kDeflated).U32(0);
    zip.U32(Crc32(content)).U32(packed.size()).U32(content.size()).U16(name.size()).U16(kExtraSize);
    return zip.Bytes(BytesOfRange(name)).Fill(kExtraSize).Bytes(packed).Take();
}

std::string IndexEntry(const std::string& version, const std::string& path) {
    return "<version> " + version + "\r\n<release-date> 18/6/2019\r\n<path>\t" + path + "\r\n";
}

}  // namespace sim

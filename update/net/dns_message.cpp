#include "update/net/dns_message.h"

#include <algorithm>

#include "platform/runtime/byte_writer.h"
#include "platform/runtime/print.h"

namespace {

constexpr size_t kLongestName = 110, kLongestLabel = 31;
constexpr uint16_t kResponse = 0x8000, kRecursionDesired = 0x0100, kRecursionAvailable = 0x0080;
constexpr uint16_t kTypeA = 1, kClassInternet = 1;
constexpr uint8_t kPointerBits = 0xC0;
constexpr size_t kQuestionTailSize = 4;  // The type and the class.

struct Header {
    uint16_t id, flags, questions, answers;
};

Header ReadHeader(ByteReader& in) {
    const Header header{in.U16BigEndian(), in.U16BigEndian(), in.U16BigEndian(), in.U16BigEndian()};
    in.Skip(2 * sizeof(uint16_t));  // The counts of the two sections that are not read.
    return header;
}

void SkipName(ByteReader& in) {
    while (const uint8_t length = in.U8()) {
        if ((length & kPointerBits) == kPointerBits) return in.Skip(1);
        in.Skip(length);
    }
}

// Why the reply is not one to this query; null if it is. `in` is left behind the question.
const char* CheckQuestion(std::span<const uint8_t> query, const Header& header, ByteReader& in) {
    ByteReader asked(query);
    const Header sent = ReadHeader(asked);
    const std::span<const uint8_t> name = asked.Bytes(asked.Remaining() - kQuestionTailSize);
    if (in.Overran() || header.id != sent.id) return "Transaction ID wrong!\n";
    if (!(header.flags & (kResponse | kRecursionDesired)) || !(header.flags & kRecursionAvailable)) {
        return "Query error: not standard query!\n";
    }
    if (header.questions != sent.questions) return "question count wrong!\n";
    if (!std::ranges::equal(in.Bytes(name.size()), name)) return "question query wrong!\n";
    const uint16_t type = in.U16BigEndian(), recordClass = in.U16BigEndian();
    return type == kTypeA || recordClass == kClassInternet ? nullptr : "Not Type A,Class IN!\n";
}

}  // namespace

std::optional<std::vector<uint8_t>> BuildDnsQuery(uint16_t id, std::string_view host) {
    if (host.empty() || host.size() > kLongestName) return std::nullopt;
    ByteWriter out;
    out.U16BigEndian(id).U16BigEndian(kRecursionDesired).U16BigEndian(1).Fill(3 * sizeof(uint16_t));
    while (!host.empty()) {
        const std::string_view label = host.substr(0, host.find('.'));
        if (label.empty() || label.size() > kLongestLabel) return std::nullopt;
        out.U8(static_cast<uint8_t>(label.size())).Bytes(BytesOfRange(label));
        host.remove_prefix(std::min(label.size() + 1, host.size()));
    }
    out.U8(0).U16BigEndian(kTypeA).U16BigEndian(kClassInternet);
    if (out.Failed()) return std::nullopt;
    return out.Take();
}

DnsAddresses ParseDnsAddresses(std::span<const uint8_t> query, std::span<const uint8_t> reply) {
    DnsAddresses addresses;
    ByteReader in(reply);
    const Header header = ReadHeader(in);
    if (const char* problem = CheckQuestion(query, header, in)) {
        DebugWrite(problem);
        return addresses;
    }
    for (uint16_t answer = 0; answer < header.answers && addresses.count < DnsAddresses::kMost; ++answer) {
        SkipName(in);
        const uint16_t type = in.U16BigEndian(), recordClass = in.U16BigEndian();
        in.Skip(sizeof(uint32_t));  // The time to live.
        const std::span<const uint8_t> data = in.Bytes(in.U16BigEndian());
        if (in.Overran()) break;
        DebugPrint("AnswerLen = %d\n", data.size());
        if (type == kTypeA && recordClass == kClassInternet && data.size() >= sizeof(EFI_IPv4_ADDRESS)) {
            addresses.list[addresses.count++] =
                ByteReader(data.last(sizeof(EFI_IPv4_ADDRESS))).Read<EFI_IPv4_ADDRESS>();
        }
    }
    if (addresses.count == 0) DebugWrite("no IP answer!\n");
    return addresses;
}

std::optional<EFI_IPv4_ADDRESS> ParseDnsReply(std::span<const uint8_t> query, std::span<const uint8_t> reply) {
    const DnsAddresses addresses = ParseDnsAddresses(query, reply);
    if (addresses.count == 0) return std::nullopt;
    return addresses.list[0];
}

#include <numeric>

#include "tests/update/net/client_fixture.h"
#include "update/net/addresses.h"
#include "update/net/archive/inflate.h"
#include "update/net/archive/zip.h"
#include "update/net/dns_message.h"
#include "update/net/pppoe/frames.h"
#include "update/net/pppoe/md5.h"

namespace {

using sim::Bytes;
using sim::IndexEntry;
using NetworkFormats = DownloadClientTest;

Bytes Prefix(const Bytes& bytes, size_t size) { return {bytes.begin(), bytes.begin() + size}; }

InflateResult Inflate(const Bytes& packed, Bytes& output) {
    size_t size = output.size(), packedSize = packed.size();
    const InflateResult result = puff(output.data(), &size, packed.data(), &packedSize);
    output.resize(size);
    return result;
}

TEST_F(NetworkFormats, InflateUndoesEveryKindOfBlock) {
    const Bytes incompressible = sim::Deflate(SampleData(200'000));
    for (const Bytes& data : {sim::ToBytes("abcabcabcabc"), Bytes(70'000, 7), SampleData(200'000), incompressible}) {
        const Bytes packed = sim::Deflate(data, 9);
        Bytes output(data.size());
        EXPECT_EQ(Inflate(packed, output), InflateResult::Complete);
        EXPECT_TRUE(output == data);
        EXPECT_EQ(Inflate(Prefix(packed, packed.size() - 1), output), InflateResult::InputEnded);
        output = Bytes(data.size() - 1);
        EXPECT_EQ(Inflate(packed, output), InflateResult::OutputFull);

        size_t counted = 0, consumed = packed.size();
        EXPECT_EQ(puff(nullptr, &counted, packed.data(), &consumed), InflateResult::Complete);
        EXPECT_EQ(counted, data.size());
    }
}

TEST_F(NetworkFormats, InflateNamesWhatIsWrong) {
    const std::pair<Bytes, InflateResult> cases[] = {
        {{0x07}, InflateResult::BadBlockType},
        {{0x01, 1, 0, 0, 0, 0}, InflateResult::BadStoredLength},
        {{0xFD, 0, 0}, InflateResult::TooManyCodes},
        {{0x05, 0, 0, 0}, InflateResult::BadCodeLengthCode},
        {{0x05, 0, 0x12, 0, 0}, InflateResult::NothingToRepeat},
        {{0x1B, 0x03}, InflateResult::BadSymbol},
        {{0x03, 0x02, 0}, InflateResult::DistanceTooFar},
    };
    for (const auto& [packed, result] : cases) {
        Bytes output(100);
        EXPECT_EQ(Inflate(packed, output), result);
    }
}

TEST_F(NetworkFormats, ArchiveThatIsCutShortOrBadlyNamedIsRefused) {
    const Bytes data = SampleData(200);
    const Bytes archive = sim::ZipOf(std::string(127, 'n'), data);
    ZipEntry entry;
    EXPECT_EQ(UnzipRom(archive, entry), EFI_SUCCESS);
    for (size_t size = 0; size < archive.size(); ++size)
        ASSERT_EQ(UnzipRom(Prefix(archive, size), entry), EFI_CRC_ERROR);
    EXPECT_EQ(UnzipRom(sim::ZipOf(std::string(128, 'n'), data), entry), EFI_CRC_ERROR);
    EXPECT_EQ(UnzipRom(sim::ZipOf("", data), entry), EFI_CRC_ERROR);
}

TEST_F(NetworkFormats, Md5AgreesWithKnownDigestsAroundTheBlockSize) {
    const std::pair<size_t, const char*> cases[] = {
        {0, "d41d8cd98f00b204e9800998ecf8427e"},   {55, "ef1772b6dff9a122358552954ad0df65"},
        {56, "3b0c8ac703f828b04c6c197006d17218"},  {64, "014842d480b571495a4a0363793f7367"},
        {200, "887f30b43b2867f4a9accceee7d16e6c"},
    };
    for (const auto& [length, digest] : cases) {
        EXPECT_EQ(FormatBytes("%02x", Md5({Bytes(length / 2, 'a'), Bytes(length - length / 2, 'a')})), digest);
    }
}

TEST_F(NetworkFormats, BytesAreFormattedAsThePrinterWouldFormatEach) {
    const Bytes bytes = {0x00, 0x0A, 0x1F, 0xFF};
    for (const std::string_view format : {"%x ", "%02x", "%02x ", "%d,"}) {
        std::string each;
        for (const uint8_t byte : bytes) each += FormatAscii(format, byte);
        EXPECT_EQ(FormatBytes(format, bytes), each) << format;
    }
}

TEST_F(NetworkFormats, DnsNamesAreEncodedOrRefusedAndShortRepliesGiveNothing) {
    const Bytes query = *BuildDnsQuery(0x1234, "a.bc");
    EXPECT_EQ(query, (Bytes{0x12, 0x34, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 'a', 2, 'b', 'c', 0, 0, 1, 0, 1}));
    const std::string label = std::string(31, 'x') + ".";
    for (const std::string& name : {std::string(), std::string("a..b"), "x" + label, label + label + label + label}) {
        EXPECT_FALSE(BuildDnsQuery(1, name)) << name;
    }

    const Bytes reply = *network.dns.Answer({}, query, network.http.address);
    EXPECT_EQ(ParseDnsReply(query, reply), network.http.address);
    EXPECT_FALSE(ParseDnsReply(*BuildDnsQuery(0x1234, "a.bd"), reply));
    for (size_t size = 0; size < reply.size(); ++size) EXPECT_FALSE(ParseDnsReply(query, Prefix(reply, size))) << size;
}

TEST_F(NetworkFormats, IndexOffersTheHighestCompleteEntry) {
    std::string longIndex;
    for (int version = 1; version <= 25; ++version) longIndex += IndexEntry(std::to_string(version), "/d/f");
    const struct {
        std::string text;
        const char* newest;
    } cases[] = {
        {IndexEntry("0402", "/pub/x/A.ZIP") + IndexEntry("0315", "\\pub\\B.ZIP"), "402 /pub/x A.ZIP of 2"},
        {IndexEntry("0100", "/a/A.ZIP") + IndexEntry("0200", "x\\pub\\y\\B.ZIP"), "200 \\pub\\y B.ZIP of 2"},
        {"<version>7\n<release-date>1/1/2001\n<path>/d/NO_CR.ZIP\n", "7 /d NO_CR.ZIP of 1"},
        {"<version>9\r\n<release-date>1/1/2001\r\n" + IndexEntry("8", "/d/OLD.ZIP"), "8 /d OLD.ZIP of 1"},
        {IndexEntry("8", "/d/A.ZIP") + "<version>9\r\n<release-date>1/1/2001\r\n<path>/d/CU", "8 /d A.ZIP of 1"},
        {IndexEntry("9", "NO_FOLDER.ZIP"), "315   of 0"},
        {"", "315   of 0"},
        {longIndex, "20 /d f of 20"},
    };
    for (const auto& test : cases) {
        const std::optional<UpdateIndex> index = AnalyzeIdx(test.text);
        ASSERT_TRUE(index) << test.newest;
        const IdexData& newest = index->newest;
        EXPECT_EQ(FormatAscii("%d %s %s of %d", newest.Version, newest.ROMPath, newest.Name, index->entries.size()),
                  test.newest);
    }
    const IdexData dated = AnalyzeIdx(longIndex)->newest;
    EXPECT_EQ(FormatAscii("%d %d %d", dated.day, dated.month, dated.year), "18 6 19");
}

// The text of an index is held already, but its entries need more: where memory cannot hold them all, none is taken.
TEST_F(NetworkFormats, AnIndexWhoseEntriesMemoryCannotHoldIsRefused) {
    constexpr size_t kLargestBlock = 1024;
    std::string index;
    for (int version = 1; version <= 20; ++version) {
        index += IndexEntry(std::to_string(version), "/d/f");
        machine.pool.FailLargerThan(kLargestBlock);
        const std::optional<UpdateIndex> read = AnalyzeIdx(index);
        machine.pool.StopFailing();
        ASSERT_FALSE(machine.IsHalted()) << version;
        // Those that fit are all there.
        if (read) {
            EXPECT_EQ(read->entries.size(), size_t(version));
        }
        EXPECT_EQ(!read, version * sizeof(IdexData) > kLargestBlock) << version;
    }
    EXPECT_TRUE(machine.log.Contains("AnalyzeIdx: no memory for the entries"));
}

TEST_F(NetworkFormats, OnlyADottedQuadIsAnAddress) {
    EXPECT_EQ(ParseIpv4(u" 10.0.0.1\r"), (sim::Ip{{10, 0, 0, 1}}));
    for (const char16_t* text :
         {u"", u"  ", u"10.0.0", u"10.0.0.", u"192.168.1.256", u"1.2.3.4x", u"1.2.3.18446744073709551617"}) {
        EXPECT_FALSE(ParseIpv4(text)) << sim::ToUtf8(text);
    }
}

TEST_F(NetworkFormats, PppoeFramesAndTagsMustFitWhatWasReceived) {
    const Bytes header = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0x88, 0x63, 0x11, PPPOE_PADO, 0, 0};
    const auto frame = [&](std::initializer_list<uint8_t> rest) {
        Bytes bytes = header;
        bytes.insert(bytes.end(), rest);
        return ParsePppoeFrame(bytes);
    };
    ASSERT_TRUE(frame({0, 2, 0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(frame({0, 2, 0xAA, 0xBB, 0xCC})->payload.size(), 2u);
    EXPECT_FALSE(frame({0, 4, 0xAA, 0xBB})) << "a length past the frame";
    EXPECT_FALSE(frame({0})) << "a header cut short";

    const std::pair<Bytes, bool> tags[] = {
        {{0x01, 0x02, 0, 2, 'A', 'C', 0, 0, 0, 0}, true},
        {{0x01, 0x02, 0, 3, 'A', 'C'}, false},         // a value past the payload
        {{0x01, 0x02, 0}, false},                      // a tag header cut short
        {{0x01, 0x04, 0, 0, 0, 0, 0, 1, 'x'}, false},  // an end of list with a value
    };
    for (const auto& [payload, fits] : tags) EXPECT_EQ(ParsePppoeTags(payload).has_value(), fits);
    EXPECT_EQ(TagText(*ParsePppoeTags(tags[0].first)->acName), "AC");
}

TEST_F(NetworkFormats, APppoeFrameIsLoggedWithItsFirstThirtyBytes) {
    Bytes payload(40);
    std::iota(payload.begin(), payload.end(), uint8_t{0xF0});
    std::string firstBytes;
    for (size_t i = 0; i < 30; ++i) firstBytes += FormatAscii("%02x ", payload[i]);
    const std::pair<std::span<const uint8_t>, std::string> cases[] = {
        {payload, "Length=0028\ndata(first 30 bytes)= " + firstBytes + "\n"},
        {{}, "Length=0000\ndata(first 30 bytes)= \n"},
    };
    for (const auto& [bytes, end] : cases) {
        machine.log.text.clear();
        LogPppoeFrame("Sent",
                      {.etherType = kEtherTypeDiscovery, .code = PPPOE_PADS, .sessionId = 0x12, .payload = bytes});
        EXPECT_EQ(machine.log.text, "Sent: Protocol Type=8863, VersionType=11, code=65, Session ID=0012, " + end);
    }
}

}  // namespace

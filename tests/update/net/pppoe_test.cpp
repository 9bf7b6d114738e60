#include <algorithm>

#include "tests/update/net/client_fixture.h"
#include "update/net/addresses.h"
#include "update/net/pppoe/frames.h"
#include "update/net/pppoe/ppp.h"

namespace {

using sim::Bytes;
using sim::Concentrator;
using Frame = Concentrator::Frame;
using Frames = std::vector<Frame>;
using Login = Concentrator::Login;

class PppoeTest : public DownloadClientTest {
protected:
    EFI_STATUS Discover() {
        PPPOE_CONFIG credentials{};
        account.copy(credentials.Login_Name, kLongestPppCredential);
        password.copy(credentials.Login_Password, kLongestPppCredential);
        EXPECT_EQ(client.pppoe->PPPOEInit(client.pppoe, Adapter().handle, &service, &credentials), EFI_SUCCESS);
        provider.received.clear();
        machine.log.text.clear();
        return client.pppoe->Discovery(client.pppoe, service);
    }

    EFI_STATUS Dial() {
        EXPECT_EQ(Discover(), EFI_SUCCESS);
        config = {.SubnetMask = {{255, 255, 255, 255}}};
        return client.pppoe->Session(client.pppoe, service, &config.StationAddress, &nameServer);
    }

    EFI_STATUS Stop() { return client.pppoe->PPPOE_Stop(client.pppoe, service); }

    Concentrator& provider = network.concentrator;
    std::string account = provider.account, password = provider.password;
    PPPOEService* service = nullptr;
    sim::Ip nameServer{};
};

TEST_F(PppoeTest, EachKindOfLoginLeadsToADownloadAndKeepsThePasswordToItself) {
    network.http.files["/a.zip"] = sim::ZipOf("A.CAP", SampleData(5000));
    provider.account = account = "me";
    provider.password = password = "a password of exactly forty characters!!";
    machine.pool.WatchFor(BytesOfRange(password));
    for (const Login login : {Login::Pap, Login::Chap, Login::None}) {
        SCOPED_TRACE(static_cast<int>(login));
        provider.login = login;
        ASSERT_EQ(Dial(), EFI_SUCCESS);
        EXPECT_EQ(sim::IpText(config.StationAddress), "10.1.2.3");
        EXPECT_EQ(nameServer, provider.nameServer);
        EXPECT_TRUE(machine.handles.Find<QuorPppoeData>()->active);
        ASSERT_EQ(Connect(nameServer), EFI_SUCCESS);
        EXPECT_EQ(Download("/a.zip"), EFI_SUCCESS);

        EXPECT_EQ(Stop(), EFI_SUCCESS);
        EXPECT_FALSE(machine.handles.Find<QuorPppoeData>()->active);
        EXPECT_EQ(provider.Count(Concentrator::kPadt), 1u);
        EXPECT_FALSE(machine.log.Contains(password.substr(0, 6)));
        EXPECT_FALSE(machine.log.Contains(FormatBytes("%02x ", BytesOfRange(password).first(4))));
        EXPECT_FALSE(machine.pool.SecretIsHeld() || machine.pool.SecretWasFreed());
    }
}

TEST_F(PppoeTest, RefusedLoginEndsWithATerminate) {
    password = "wrong";
    for (const auto& [login, message] : {std::pair{Login::Pap, "PAP_FAIL\n"}, {Login::Chap, "CHAP_FAIL\n"}}) {
        provider.login = login;
        EXPECT_EQ(Dial(), EFI_INVALID_PARAMETER);
        EXPECT_TRUE(machine.log.Contains(message));
        EXPECT_EQ(Stop(), EFI_SUCCESS);
        EXPECT_EQ(Stop(), EFI_SUCCESS);
        EXPECT_EQ(provider.Count(Concentrator::kPadt), 1u);
    }
    EXPECT_FALSE(machine.handles.Find<QuorPppoeData>());
}

TEST_F(PppoeTest, DiscoveryGivesUpAfterSixTriesWhateverItIsAnswered) {
    constexpr uint8_t kPado = Concentrator::kPado, kPads = Concentrator::kPads;
    constexpr size_t kHostUniqValue = 12;
    const struct {
        uint8_t code;
        void (*tamper)(Frame&);
        const char* message;
    } cases[] = {
        {kPado, nullptr, "PADI retries exceeded"},
        {kPado, [](Frame& f) { f.destination.fill(0xFF); }, "PADO Destion is broadcast address"},
        {kPado, [](Frame& f) { f.payload[kHostUniqValue] ^= 0x40; }, "PPPOEService->PPPOEHostUniq"},
        {kPado, [](Frame& f) { f.payload.pop_back(); }, "Tags is Invalid"},
        {kPado,
         [](Frame& f) {
             sim::Append(f.payload, Bytes{1, 4, 0, 200}), f.payload.resize(f.payload.size() + 200);
         },
         "AC Cookie is too long"},
        {kPads, [](Frame& f) { f.source[5] ^= 1; }, "PADR retries exceeded"},
        {kPads,
         [](Frame& f) {
             f.sessionId = 0, sim::Append(f.payload, Bytes{2, 3, 0, 0});
         },
         "ErrorType: Generic-Error"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.message);
        provider.tamper = [&](Frames& answers) {
            if (answers.empty() || answers[0].code != test.code) return;
            test.tamper ? test.tamper(answers[0]) : answers.clear();
        };
        EXPECT_EQ(SecondsFor([&] { EXPECT_EQ(Discover(), EFI_UNSUPPORTED); }), 3);
        EXPECT_EQ(provider.Count(test.code == kPado ? Concentrator::kPadi : Concentrator::kPadr), 6u);
        EXPECT_TRUE(machine.log.Contains(test.message));
    }
    EXPECT_EQ(Adapter().OpenChildren(), 2u) << "a new service ends the one before it";
}

// An offer chooses the memory that its frame, its tags and what is kept of it take: one that memory cannot hold is
// dropped as though it never came.
TEST_F(PppoeTest, AnOfferThatMemoryCannotHoldIsDropped) {
    constexpr size_t kLongName = 1200, kNames = 300, kAcName = 600;
    const auto tag = [](uint16_t type, size_t size) {
        Bytes bytes{uint8_t(type >> 8), uint8_t(type), uint8_t(size >> 8), uint8_t(size)};
        bytes.resize(bytes.size() + size, 'n');
        return bytes;
    };
    Bytes names;
    for (size_t i = 0; i < kNames; ++i) sim::Append(names, tag(TAG_SERVICE_NAME, 0));
    const struct {
        const char* name;
        Bytes tags;
        void (sim::Pool::*shortage)(size_t);
        size_t size;
        const char* message;
    } cases[] = {
        {"the frame", tag(TAG_SERVICE_NAME, kLongName), &sim::Pool::FailLargerThan, 1024,
         "No memory for a received frame"},
        {"its service names", names, &sim::Pool::FailLargerThan, 2048, "No memory for the service names"},
        {"its AC name", tag(TAG_AC_NAME, kAcName), &sim::Pool::FailSize, kAcName, "No memory for the offer"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        provider.tamper = [&](Frames& answers) {
            if (answers.empty() || answers[0].code != Concentrator::kPado) return;
            sim::Append(answers[0].payload, test.tags);
            (machine.pool.*test.shortage)(test.size);
        };
        EXPECT_EQ(Discover(), EFI_UNSUPPORTED);
        machine.pool.StopFailing();
        EXPECT_FALSE(machine.IsHalted());
        EXPECT_EQ(provider.Count(Concentrator::kPadr), 0u);
        EXPECT_TRUE(machine.log.Contains(test.message));
    }
    provider.tamper = nullptr;
    EXPECT_EQ(Dial(), EFI_SUCCESS);
}

TEST_F(PppoeTest, OnlyTheConcentratorCanEndItsSession) {
    Frame padt{Adapter().mac, provider.mac, Concentrator::kPadt, provider.sessionId};
    provider.tamper = [&](Frames& answers) {
        if (!answers.empty() && answers[0].code == Concentrator::kPads) answers.push_back(padt);
    };
    EXPECT_EQ(Discover(), EFI_UNSUPPORTED);
    padt.sessionId ^= 1;
    EXPECT_EQ(Dial(), EFI_SUCCESS);
    padt.sessionId ^= 1;
    padt.source[5] ^= 1;
    EXPECT_EQ(Dial(), EFI_SUCCESS);
}

TEST_F(PppoeTest, ASessionTheConcentratorEndsEndsTheBringUpAtOnce) {
    const Frame padt{Adapter().mac, provider.mac, Concentrator::kPadt, provider.sessionId};
    for (const uint16_t protocol : {Concentrator::kPap, Concentrator::kIpcp}) {
        SCOPED_TRACE(protocol);
        provider.tamper = [&](Frames& answers) {
            if (provider.received.back().Protocol() == protocol) answers = {padt};
        };
        EXPECT_EQ(SecondsFor([&] { EXPECT_EQ(Dial(), EFI_CONNECTION_RESET); }), 0);
        EXPECT_TRUE(machine.log.Contains("PPPOE session ended by the concentrator\n"));
        EXPECT_FALSE(machine.log.Contains("_FAIL\n"));
        EXPECT_EQ(Stop(), EFI_SUCCESS);
        EXPECT_EQ(provider.Count(Concentrator::kPadt), 0u) << "an ended session needs no PADT";
    }
}

// The frames that the client sent of a PPP protocol with a code of 1: a request.
size_t RequestsOf(const Frames& frames, uint16_t protocol) {
    return std::ranges::count_if(frames, [&](const Frame& f) { return f.Protocol() == protocol && f.payload[2] == 1; });
}

TEST_F(PppoeTest, PeerThatFallsSilentEndsEveryPhaseAfterTenRequests) {
    for (const auto& [protocol, message] : {std::pair{Concentrator::kLcp, "LCP_FAIL\n"},
                                            {Concentrator::kPap, "PAP: the link failed before an answer\n"},
                                            {Concentrator::kIpcp, "IPCP_FAIL\n"}}) {
        provider.tamper = [silentIn = protocol](Frames& answers) {
            std::erase_if(answers, [&](const Frame& frame) { return frame.Protocol() == silentIn; });
        };
        EXPECT_EQ(SecondsFor([&] { EXPECT_EQ(Dial(), EFI_TIMEOUT); }), 30);
        EXPECT_EQ(RequestsOf(provider.received, protocol), 10u) << message;
        EXPECT_TRUE(machine.log.Contains(message)) << message;
        EXPECT_FALSE(machine.log.Contains("PAP_FAIL")) << "silence refuses no login";
    }
}

// A concentrator expects a lost request to come again, three seconds later.
TEST_F(PppoeTest, ALoginWhoseFirstFramesAreLostConnectsSoon) {
    std::vector<uint16_t> lost;
    provider.tamper = [&](Frames& answers) {
        const Frame& asked = provider.received.back();
        const uint16_t kind = asked.code == 0 ? asked.Protocol() : asked.code;
        const bool isRequest = asked.code != 0 || asked.payload[2] == 1;
        if (isRequest && std::ranges::count(lost, kind) == 0 &&
            (kind == Concentrator::kPadr || kind == Concentrator::kLcp || kind == Concentrator::kPap)) {
            lost.push_back(kind);
            answers.clear();
        }
    };
    EXPECT_LE(SecondsFor([&] { EXPECT_EQ(Dial(), EFI_SUCCESS); }), 15);
    EXPECT_EQ(lost.size(), 3u);
    EXPECT_EQ(provider.Count(Concentrator::kPadr), 2u);
    EXPECT_EQ(RequestsOf(provider.received, Concentrator::kLcp), 2u);
    EXPECT_EQ(RequestsOf(provider.received, Concentrator::kPap), 2u);
    EXPECT_EQ(sim::IpText(config.StationAddress), "10.1.2.3");
}

// A concentrator that runs no IP rejects the protocol, which is then sent no more: the link is of no use.
TEST_F(PppoeTest, AConcentratorThatRejectsIpcpEndsTheBringUpAtOnce) {
    constexpr size_t kLengthAt = 5;
    provider.tamper = [&](Frames& answers) {
        const Frame& asked = provider.received.back();
        if (asked.Protocol() != Concentrator::kIpcp) return;
        Bytes reject{0xC0, 0x21, PPP_PROTOCOL_REJECT, 0x42, 0, 0};
        sim::Append(reject, asked.payload);
        reject[kLengthAt] = static_cast<uint8_t>(reject.size() - sizeof(uint16_t));
        answers = {Frame{Adapter().mac, provider.mac, 0, provider.sessionId, reject}};
    };
    EXPECT_LE(SecondsFor([&] { EXPECT_EQ(Dial(), EFI_UNSUPPORTED); }), 1);
    EXPECT_EQ(RequestsOf(provider.received, Concentrator::kIpcp), 1u);
    EXPECT_TRUE(machine.log.Contains("IPCP_FAIL\n"));
}

size_t Occurrences(const std::string& text, std::string_view part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != text.npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Other traffic on the card is neither read nor logged frame by frame, and no one but the concentrator speaks for it.
TEST_F(PppoeTest, TheSessionReadsOnlyItsPeersFrames) {
    constexpr size_t kOthersEachTime = 50;
    constexpr uint16_t kIpv4 = 0x0800;
    size_t fromPeer = 0, others = 0;
    provider.tamper = [&](Frames& answers) {
        fromPeer += answers.size();
        if (answers.empty() || answers[0].code != 0) return;
        MacAddress stranger = provider.mac;
        stranger[5] ^= 0x10;
        for (size_t i = 0; i < kOthersEachTime; ++i) {
            answers.push_back({kBroadcastAddress, stranger, 0, 0, Bytes(60, 0x45), kIpv4});
            // A session frame with the right number, from someone else.
            answers.push_back({Adapter().mac, stranger, 0, provider.sessionId, {0xC0, 0x21, 5, 9, 0, 4}});
        }
        others += 2 * kOthersEachTime;
    };
    ASSERT_EQ(Dial(), EFI_SUCCESS);
    machine.RunFor(3s);
    EXPECT_GT(others, 0u);
    EXPECT_LE(Occurrences(machine.log.text, "~~PPPOE Frame Received~~"), fromPeer);
    EXPECT_FALSE(machine.log.Contains("Packet not from expected server"));
    const size_t reports = Occurrences(machine.log.text, "PPPOE dropped ");
    EXPECT_TRUE(reports >= 1 && reports <= 4) << reports << " reports in some three seconds";
}

TEST_F(PppoeTest, NameServersMayBeRejectedButNotTheAddress) {
    provider.rejectedIpcpOptions = {129, 131};
    EXPECT_EQ(Dial(), EFI_SUCCESS);
    EXPECT_EQ(provider.received.back().payload.size(), 2u + 10);
    provider.rejectedIpcpOptions = {3};
    EXPECT_EQ(SecondsFor([&] { EXPECT_EQ(Dial(), EFI_UNSUPPORTED); }), 0);
    EXPECT_TRUE(machine.log.Contains("IPCP_FAIL\n"));
}

struct Line final : PppCarrier {
    void SendPpp(std::span<const uint8_t> payload) override { sent.assign(payload.begin(), payload.end()); }
    Bytes sent;
};

Bytes WithMagicNumber(Bytes packet, uint32_t number = ClockValue()) {
    sim::Append(packet, BytesOf(__builtin_bswap32(number)));
    return packet;
}

// The last four bytes of a packet that ends with a magic number.
Bytes MagicNumberOf(const Bytes& packet) { return {packet.end() - sizeof(uint32_t), packet.end()}; }

// The number that our requests offer is the one that the echo replies carry and that a looped line sends back: a peer
// sees in the replies the number that it acknowledged.
TEST_F(PppoeTest, OneMagicNumberServesTheRequestsTheEchoesAndTheLoopCheck) {
    Line line;
    PppService ppp(line, {});
    ppp.LinkUp();
    machine.RunFor(3s);
    ASSERT_TRUE(ppp.Output(PPP_LCP));
    const Bytes offered = MagicNumberOf(line.sent);
    ppp.lcp.SetState(PppState::Opened);
    ppp.Dispatch(Bytes{0xC0, 0x21, 9, 7, 0, 8, 1, 2, 3, 4});
    EXPECT_EQ(MagicNumberOf(line.sent), offered);

    Bytes looped{0xC0, 0x21, 1, 8, 0, 10, 5, 6};
    sim::Append(looped, offered);
    ppp.Dispatch(looped);
    ASSERT_EQ(line.sent.size(), looped.size());
    EXPECT_EQ(line.sent[2], PPP_CONFIGURE_NAK) << "a looped line";
    const Bytes replaced = MagicNumberOf(line.sent);
    EXPECT_NE(replaced, offered);
    ASSERT_TRUE(ppp.Output(PPP_LCP));
    EXPECT_EQ(MagicNumberOf(line.sent), replaced) << "the new number is offered from then on";
}

TEST_F(PppoeTest, PppAnswersEachPacketOrDropsIt) {
    const struct {
        const char* name;
        Bytes packet, answer;
    } cases[] = {
        {"unknown login", {0xC0, 0x21, 1, 7, 0, 8, 3, 4, 0xC2, 0x27}, {0xC0, 0x21, 3, 7, 0, 8, 3, 4, 0xC0, 0x23}},
        {"unknown option", {0xC0, 0x21, 1, 7, 0, 9, 7, 2, 99, 3, 1}, {0xC0, 0x21, 4, 7, 0, 7, 99, 3, 1}},
        {"looped line", WithMagicNumber({0xC0, 0x21, 1, 7, 0, 10, 5, 6}),
         WithMagicNumber({0xC0, 0x21, 3, 7, 0, 10, 5, 6}, ~ClockValue())},  // not the number that came back
        {"echo", {0xC0, 0x21, 9, 7, 0, 8, 1, 2, 3, 4}, WithMagicNumber({0xC0, 0x21, 10, 7, 0, 8})},
        {"unknown code", {0xC0, 0x21, 42, 7, 0, 4}, {0xC0, 0x21, 7, 7, 0, 8, 42, 7, 0, 4}},
        {"unknown protocol", {0x80, 0x57, 1, 7, 0, 4}, {0xC0, 0x21, 8, 7, 0, 10, 0x80, 0x57, 1, 7, 0, 4}},
        {"terminate", {0xC0, 0x21, 5, 7, 0, 4}, {0xC0, 0x21, 6, 7, 0, 4}},
        // A peer that does not run a protocol of ours says so with a code of LCP's own, which is no unknown code.
        {"protocol reject", {0xC0, 0x21, 8, 7, 0, 10, 0x80, 0x21, 1, 3, 0, 4}, {}},
        {"peer's own address",
         {0x80, 0x21, 1, 7, 0, 10, 3, 6, 10, 1, 2, 1},
         {0x80, 0x21, 2, 7, 0, 10, 3, 6, 10, 1, 2, 1}},
        {"packet too long", {0xC0, 0x21, 1, 7, 0, 99, 7, 2}, {}},
        {"packet too short", {0xC0, 0x21, 1, 7, 0, 3}, {}},
        {"option of no length", {0xC0, 0x21, 1, 7, 0, 6, 7, 0}, {}},
        {"option too long", {0x80, 0x21, 3, 7, 0, 7, 3, 6, 10}, {}},
        {"challenge too long", {0xC2, 0x23, 1, 7, 0, 6, 16, 1}, {}},
    };
    for (const auto& test : cases) {
        Line line;
        PppService ppp(line, {});
        ppp.LinkUp();
        ppp.lcp.SetState(PppState::Opened);
        ppp.Dispatch(test.packet);
        EXPECT_EQ(line.sent, test.answer) << test.name;
        EXPECT_EQ(ppp.ipcp.Address(), sim::Ip{}) << test.name;
    }
}

// The peer's packets choose the size of the answers and of what is read from them: an answer that memory cannot hold
// is not sent, nor any part of it, and a packet that it cannot read is dropped.
TEST_F(PppoeTest, AnAnswerThatMemoryCannotHoldIsNotSent) {
    constexpr size_t kLargestBlock = 1024, kLong = 1200;
    const auto packet = [](uint16_t protocol, uint8_t code, const Bytes& data) {
        const auto length = static_cast<uint16_t>(4 + data.size());
        Bytes bytes{uint8_t(protocol >> 8), uint8_t(protocol), code, 7, uint8_t(length >> 8), uint8_t(length)};
        sim::Append(bytes, data);
        return bytes;
    };
    const auto options = [](size_t count, uint8_t length) {
        Bytes data;
        for (size_t i = 0; i < count; ++i) {
            sim::Append(data, Bytes{99, length});
            data.resize(data.size() + length - 2);
        }
        return data;
    };
    const struct {
        const char* name;
        Bytes packet;
        const char* logged;
    } cases[] = {
        {"an unknown protocol quoted", packet(0x8057, 1, Bytes(kLong)), "PPP: no memory for a packet"},
        {"an echo", packet(PPP_LCP, PPP_ECHO_REQUEST, Bytes(kLong)), "LCP: no memory for an echo reply"},
        {"unknown options rejected", packet(PPP_LCP, PPP_CONFIGURE_REQUEST, options(40, 30)),
         "LCP: no memory for the answer"},
        {"unknown IPCP options rejected", packet(PPP_IPCP, PPP_CONFIGURE_REQUEST, options(40, 30)),
         "IPCP: no memory for the answer"},
        {"hundreds of options", packet(PPP_LCP, PPP_CONFIGURE_REQUEST, options(400, 3)),
         "PPP: no memory for the options"},
    };
    for (const auto& test : cases) {
        Line line;
        PppService ppp(line, {});
        ppp.LinkUp();
        machine.log.text.clear();
        machine.pool.FailLargerThan(kLargestBlock);
        ppp.Dispatch(test.packet);
        machine.pool.StopFailing();
        ASSERT_FALSE(machine.IsHalted()) << test.name;
        EXPECT_TRUE(line.sent.empty()) << test.name;
        EXPECT_TRUE(machine.log.Contains(test.logged)) << test.name;
        // With the memory, the same packet is answered.
        ppp.Dispatch(test.packet);
        EXPECT_GT(line.sent.size(), kLargestBlock) << test.name;
    }
}

}  // namespace

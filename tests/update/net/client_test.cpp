#include "platform/uefi/private/flash.h"
#include "platform/uefi/private/network_stack.h"
#include "tests/update/net/client_fixture.h"
#include "update/internet/connection.h"

namespace {

using sim::Bytes;
using sim::HttpServer;
using sim::ToBytes;

TEST_F(DownloadClientTest, NewestReleaseIsFoundDownloadedAndLeftOnEveryStick) {
    const Bytes firmware = SampleData(300'000);
    network.http.files["/b.idx"] =
        ToBytes(sim::IndexEntry("4700", "/pub/new.zip") + sim::IndexEntry("4500", "/pub/old.zip"));
    network.http.files["/pub/new.zip"] = sim::ZipOf("NEW.CAP", firmware);
    const Bytes own(400'000, 0xEE);
    machine.AddStick().files.Write(u"\\new.cap", own);

    config = {};
    ASSERT_EQ(client.cable->Start(client.cable, Adapter().handle, &config), EFI_SUCCESS);
    EXPECT_EQ(network.dhcpOptions, std::vector<Bytes>(1, {55, 3, 1, 3, 6}));
    ASSERT_EQ(Connect(), EFI_SUCCESS);
    EXPECT_EQ(network.dns.queries.at(0).name, kHost);
    ASSERT_EQ(client.http->GET_Idx(client.http, http, kHost, "/b.idx"), EFI_SUCCESS);
    EXPECT_EQ(network.http.requests.at(0),
              "GET /b.idx HTTP/1.1\r\nAccept: */*\r\nAccept-Encoding: gzip, deflate\r\nHost: update.example\r\n"
              "Connection: Keep-Alive\r\n\r\n");
    EXPECT_EQ(http->IdexDataptr->Version, 4700u);
    EXPECT_EQ(sim::ToUtf8(http->IdexDataptr->ROMPath + u"/" + http->IdexDataptr->Name), "/pub/new.zip");

    uint64_t expected = 0, received = 0;
    machine.events.After(10ms, [&] { client.download->GetDownloadProgress(client.download, &expected, &received); });
    ASSERT_EQ(Download("/pub/new.zip"), EFI_SUCCESS);
    EXPECT_EQ(expected, network.http.files["/pub/new.zip"].size());
    EXPECT_TRUE(received > 0 && received < expected);
    EXPECT_TRUE(image == firmware);
    // One name for every stick, though only the second had a file of the first choice.
    EXPECT_EQ(http->copyName, u"NEW-1.CAP");
    for (const size_t stick : {0, 1}) {
        EXPECT_TRUE(machine.Stick(stick).files.Read(u"\\NEW-1.CAP") == firmware);
        EXPECT_EQ(machine.Stick(stick).files.OpenHandles(), 0u);
    }
    EXPECT_FALSE(machine.Stick(0).files.Read(u"\\NEW.CAP"));
    EXPECT_TRUE(machine.Stick(1).files.Read(u"\\NEW.CAP") == own);
    EXPECT_FALSE(machine.Disk().files.Read(u"\\NEW-1.CAP"));
    EXPECT_EQ(client.http->HTTPDisconnect(client.http, http), EFI_SUCCESS);
}

TEST_F(DownloadClientTest, TheServerCannotChooseWhereTheCopyGoesNorOverwriteAFile) {
    const Bytes loader = ToBytes("the stick's own loader"), mine = ToBytes("the user's own file");
    sim::FileSystem& stick = machine.Stick().files;
    stick.Write(EFI_REMOVABLE_MEDIA_FILE_NAME, loader);
    stick.Write(u"\\mine.cap", mine);
    const struct {
        const char* entry;
        const char16_t* copy;
    } cases[] = {
        {"\\EFI\\BOOT\\BOOTX64.EFI", u"Download.cap"},
        {"startup.nsh", u"Download-1.cap"},
        {"..\\..\\A.CAP", u"Download-2.cap"},
        {"MINE.CAP", u"MINE-1.CAP"},
        {"B C.CAP", u"Download-3.cap"},
    };
    ASSERT_EQ(Connect(), EFI_SUCCESS);
    for (const auto& [entry, copy] : cases) {
        SCOPED_TRACE(entry);
        network.http.files["/a.zip"] = sim::ZipOf(entry, ToBytes(entry));
        EXPECT_EQ(Download("/a.zip"), EFI_SUCCESS);
        EXPECT_EQ(stick.Read(copy), image);
        EXPECT_EQ(http->copyName, std::u16string(copy));
    }
    EXPECT_EQ(stick.Read(EFI_REMOVABLE_MEDIA_FILE_NAME), loader);
    EXPECT_EQ(stick.Read(u"\\mine.cap"), mine);
    EXPECT_EQ(stick.List().size(), std::size(cases) + 2);

    // A copy that does not fit is no copy: none of it stays, and none is named.
    stick.capacity = 0;
    EXPECT_EQ(Download("/a.zip"), EFI_SUCCESS);
    EXPECT_TRUE(http->copyName.empty());
    EXPECT_EQ(stick.List().size(), std::size(cases) + 2);
    stick.capacity = 1 << 30;

    stick.Write(u"\\Download.zip", mine);
    EXPECT_EQ(Download("/a.zip", false), EFI_SUCCESS);
    EXPECT_EQ(stick.Read(u"\\Download.zip"), mine);
    EXPECT_EQ(stick.Read(u"\\Download-1.zip"), network.http.files["/a.zip"]);
}

TEST_F(DownloadClientTest, BadResponsesFailAndLeaveNothingBehind) {
    using Response = HttpServer::Response;
    constexpr size_t kInsideTheArchive = 500;
    const struct {
        const char* name;
        void (*tamper)(Response&);
        EFI_STATUS status;
    } cases[] = {
        {"not found", [](Response& r) { r.bytes[9] = '4'; }, kHttpFailure},
        {"not HTTP", [](Response& r) { r.bytes = ToBytes("hello\r\n\r\n"); }, kHttpFailure},
        {"no header end", [](Response& r) { r.bytes.resize(30), r.close = true; }, EFI_CONNECTION_FIN},
        {"endless header", [](Response& r) { r.bytes = ToBytes("HTTP/1.1 200 OK\r\nX: " + std::string(20'000, 'x')); },
         kHttpFailure},
        {"no length",
         [](Response& r) {
             r = {ToBytes("HTTP/1.1 200 OK\r\n\r\nbody"), true};
         },
         EFI_CONNECTION_FIN},
        {"absurd length",
         [](Response& r) { r.bytes = ToBytes("HTTP/1.1 200 OK\r\ncontent-length: 99999999999999999999\r\n\r\n"); },
         kHttpFailure},
        {"silent", [](Response& r) { r.bytes.clear(); }, EFI_TIMEOUT},
        {"silent halfway", [](Response& r) { r.bytes.resize(r.bytes.size() / 2); }, EFI_TIMEOUT},
        {"closed halfway", [](Response& r) { r.bytes.resize(r.bytes.size() / 2), r.close = true; }, EFI_CONNECTION_FIN},
        {"damaged", [](Response& r) { r.bytes[kInsideTheArchive] ^= 1; }, EFI_CRC_ERROR},
    };
    network.http.files["/a.zip"] = sim::ZipOf("A.CAP", SampleData(50'000));
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        network.http.tamper = [&](const std::string&, Response& response) { test.tamper(response); };
        ASSERT_EQ(Connect(), EFI_SUCCESS);
        EXPECT_EQ(Download("/a.zip"), test.status);
        EXPECT_TRUE(image.empty() && machine.Stick().files.List().empty());
        EXPECT_EQ(CurrentTransfer().expected, 0u);
    }
    EXPECT_EQ(Adapter().OpenChildren(), 2u) << "a new session ends the one before it";
}

TEST_F(DownloadClientTest, AHeaderInPiecesIsReadWhole) {
    const Bytes firmware = SampleData(20'000);
    network.http.files["/a.zip"] = sim::ZipOf("A.CAP", firmware);
    const size_t statusLine = std::string_view("HTTP/1.1 200 OK\r\n").size(), insideALine = statusLine + 10;
    ASSERT_EQ(Connect(), EFI_SUCCESS);
    for (const std::vector<size_t>& ends :
         {std::vector<size_t>{statusLine}, {insideALine}, {statusLine, insideALine}}) {
        network.http.segmentEnds = ends;
        EXPECT_EQ(Download("/a.zip"), EFI_SUCCESS);
        EXPECT_TRUE(image == firmware);
    }
}

TEST_F(DownloadClientTest, ASizeBeyondTheFlashIsRefusedBeforeMemoryIsTakenForIt) {
    using Response = HttpServer::Response;
    // The uncompressed size of the archive's one entry.
    constexpr size_t kDeclaredSize = 22;
    const struct {
        const char* name;
        void (*tamper)(Response&);
        EFI_STATUS status;
    } cases[] = {
        {"4 GiB announced",
         [](Response& r) { r.bytes = ToBytes("HTTP/1.1 200 OK\r\nContent-Length: 4294967296\r\n\r\nPK"); },
         kHttpFailure},
        {"4 GiB in the archive", [](Response& r) { std::ranges::fill_n(r.bytes.end() - 255 + kDeclaredSize, 4, 0xFF); },
         EFI_CRC_ERROR},
        {"a byte more than the flash takes",
         [](Response& r) {
             const uint32_t size = kLargestUpdateFile + 1;
             std::memcpy(&r.bytes[r.bytes.size() - 255 + kDeclaredSize], &size, sizeof size);
         },
         EFI_CRC_ERROR},
    };
    // An archive of 255 bytes, whatever it declares: its compressed size is what is left of it.
    constexpr size_t kPackedSizeField = 18, kNameAndExtra = 5 + 4;
    Bytes archive = sim::ZipOf("A.CAP", SampleData(1000));
    archive.resize(255);
    const uint32_t packed = 255 - 30 - kNameAndExtra;
    std::memcpy(&archive[kPackedSizeField], &packed, sizeof packed);
    network.http.files["/a.zip"] = archive;
    ASSERT_EQ(Connect(), EFI_SUCCESS);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        network.http.tamper = [&](const std::string&, Response& response) { test.tamper(response); };
        machine.pool.ResetPeak();
        EXPECT_EQ(Download("/a.zip"), test.status);
        EXPECT_EQ(machine.pool.Failures(), 0u) << "nothing was asked for";
        EXPECT_LT(machine.pool.PeakBytes(), machine.pool.BytesInUse() + (1u << 20));
    }
}

TEST_F(DownloadClientTest, ATransferEndsWhenItStallsOrOutlastsItsTime) {
    const struct {
        const char* name;
        const char* path;
        size_t size, trickleSize;
        int64_t seconds;
    } cases[] = {
        {"an archive a byte every two seconds", "/a.zip", 50'000, 1, 30},
        {"an index too slow to end in time", "/a.idx", 4096, 10, kIndexSeconds},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        network.http.files[test.path] = SampleData(test.size);
        network.http.tamper = [&](const std::string&, HttpServer::Response& response) {
            response.trickle = 2s;
            response.trickleSize = test.trickleSize;
        };
        ASSERT_EQ(Connect(), EFI_SUCCESS);
        const auto fetch = [&] {
            const bool isIndex = std::string_view(test.path).ends_with(".idx");
            EXPECT_EQ(isIndex ? client.http->GET_Idx(client.http, http, kHost, test.path) : Download(test.path),
                      EFI_TIMEOUT);
        };
        EXPECT_NEAR(SecondsFor(fetch), test.seconds, 2);
        EXPECT_TRUE(machine.Stick().files.List().empty());
        EXPECT_EQ(CurrentTransfer().expected, 0u);
    }
}

// Memory for the index's text but not for all its entries: the index is refused as one that could not be fetched.
TEST_F(DownloadClientTest, AnIndexWhoseEntriesMemoryCannotHoldIsAFailure) {
    constexpr size_t kLargestBlock = 1280;
    std::string index;
    for (int version = 1; version <= 20; ++version) index += sim::IndexEntry(std::to_string(version), "/d/f");
    ASSERT_LT(index.size(), kLargestBlock);
    network.http.files["/a.idx"] = ToBytes(index);
    network.http.tamper = [&](const std::string&, HttpServer::Response&) {
        machine.pool.FailLargerThan(kLargestBlock);
    };
    ASSERT_EQ(Connect(), EFI_SUCCESS);
    EXPECT_EQ(client.http->GET_Idx(client.http, http, kHost, "/a.idx"), EFI_OUT_OF_RESOURCES);
    machine.pool.StopFailing();
    EXPECT_FALSE(machine.IsHalted());
    EXPECT_TRUE(machine.log.Contains("AnalyzeIdx: no memory for the entries"));
}

TEST_F(DownloadClientTest, AConnectionThatTheServerClosedIsMadeAgainOnce) {
    const Bytes firmware = SampleData(20'000);
    network.http.files = {{"/a.idx", ToBytes(sim::IndexEntry("4700", "/a.zip"))},
                          {"/a.zip", sim::ZipOf("A.CAP", firmware)}};
    for (const bool saysSo : {true, false}) {
        SCOPED_TRACE(saysSo ? "Connection: close" : "closed while idle");
        network.http.tamper = [&](const std::string& path, HttpServer::Response& response) {
            if (path != "/a.idx") return;
            response.close = true;
            const std::string field = "Connection: close\r\n";
            const size_t statusLine = std::string_view("HTTP/1.1 200 OK\r\n").size();
            if (saysSo) response.bytes.insert(response.bytes.begin() + statusLine, field.begin(), field.end());
        };
        ASSERT_EQ(Connect(), EFI_SUCCESS);
        ASSERT_EQ(client.http->GET_Idx(client.http, http, kHost, "/a.idx"), EFI_SUCCESS);
        EXPECT_EQ(Download("/a.zip"), EFI_SUCCESS);
        EXPECT_TRUE(image == firmware);
    }

    // A new connection that fails before the answer is not made a third time.
    network.http.tamper = [](const std::string&, HttpServer::Response& response) { response = {{}, true}; };
    ASSERT_EQ(Connect(), EFI_SUCCESS);
    const size_t requests = network.http.requests.size();
    EXPECT_TRUE(EFI_ERROR(Download("/a.zip")));
    EXPECT_EQ(network.http.requests.size(), requests + 1);
}

TEST_F(DownloadClientTest, BodyIsAllocatedOnceAndUnsafeRequestsAreNotSent) {
    network.http.segmentSize = 100'000;
    network.http.files = {{"/big", SampleData(1 << 20)}, {"/empty", {}}};
    ASSERT_EQ(Connect(), EFI_SUCCESS);
    machine.pool.ResetPeak();
    EXPECT_EQ(Download("/big", false), EFI_SUCCESS);
    EXPECT_LT(machine.pool.PeakBytes(), (1u << 20) + 20'000);
    EXPECT_EQ(Download("/empty", false), EFI_SUCCESS);

    EXPECT_EQ(Download(std::string(128, 'p').c_str()), kHttpFailure);
    EXPECT_EQ(Download("/a\r\nHost: other"), kHttpFailure);
    EXPECT_EQ(client.http->GET_Idx(client.http, http, std::string(1000, 'h').c_str(), "/"), kHttpFailure);
    EXPECT_EQ(network.http.requests.size(), 2u);
}

TEST_F(DownloadClientTest, ConnectingAndClosingEndWhenTheServerDoesNotAnswer) {
    network.http.door = HttpServer::Door::Refusing;
    EXPECT_EQ(Connect(), EFI_CONNECTION_REFUSED);
    network.http.door = HttpServer::Door::Silent;
    EXPECT_EQ(Connect(), EFI_TIMEOUT);
    network.http.door = HttpServer::Door::Open;
    ASSERT_EQ(Connect(), EFI_SUCCESS);
    Adapter().cabled = false;
    EXPECT_EQ(client.http->HTTPDisconnect(client.http, http), EFI_TIMEOUT);
}

TEST_F(DownloadClientTest, ASessionThatCannotBeMadeLeavesTheConnectedOneInUse) {
    network.http.files["/a"] = SampleData(10);
    ASSERT_EQ(Connect(), EFI_SUCCESS);
    HTTP_SESSION* const connected = http;
    client.http->HTTPptr = connected;
    machine.pool.FailAfter(0);
    EXPECT_EQ(client.http->HTTPInit(client.http, &http, &config.StationAddress, &config.SubnetMask),
              EFI_OUT_OF_RESOURCES);
    machine.pool.StopFailing();
    EXPECT_EQ(http, connected);
    EXPECT_EQ(client.http->HTTPptr, connected);
    EXPECT_EQ(Download("/a", false), EFI_SUCCESS);
}

TEST_F(DownloadClientTest, AProtocolThatCannotBeOpenedFailsTheInstallAndIsNeverCalled) {
    static constexpr int kOtherDriver = 0;
    const EFI_HANDLE other = machine.handles.Install(EFI_GUID{42}, &kOtherDriver);
    void* interface = nullptr;
    gBS->CloseProtocol(client.handle, &QuorHttpProtocol::kGuid, gImageHandle, client.handle);
    ASSERT_EQ(gBS->OpenProtocol(client.handle, &QuorHttpProtocol::kGuid, &interface, other, other,
                                EFI_OPEN_PROTOCOL_BY_DRIVER),
              EFI_SUCCESS);
    EXPECT_EQ(InstallDownloadClientProtocols(), EFI_ACCESS_DENIED);
    EXPECT_EQ(client.http, nullptr);
    EXPECT_FALSE(ConnectByDhcp(kHost));
    EXPECT_TRUE(network.http.requests.empty());

    gBS->CloseProtocol(client.handle, &QuorHttpProtocol::kGuid, other, other);
    EXPECT_EQ(InstallDownloadClientProtocols(), EFI_SUCCESS);
    EXPECT_EQ(client.http, &gHttpProtocol);
}

TEST_F(DownloadClientTest, SilentNameServerTimesOutAndTheNextOneCanBeAsked) {
    constexpr sim::Ip kLocal{{10, 0, 2, 3}}, kFallback{{9, 9, 9, 9}};
    network.dns.silent = {kLocal};
    EXPECT_EQ(SecondsFor([&] { EXPECT_EQ(Resolve(kLocal), EFI_TIMEOUT); }), 10);
    EXPECT_EQ(Resolve(kFallback), EFI_SUCCESS);
    EXPECT_EQ(gResolvedServerAddress, network.http.address);

    network.dns.tamper = [](Bytes& reply) { reply[1] ^= 1; };
    EXPECT_EQ(Resolve(kFallback), kDnsReplyRejected);
    EXPECT_TRUE(machine.log.Contains("Transaction ID wrong!\n"));
    route.GatewayAddress = {};
    EXPECT_EQ(Resolve(kFallback), EFI_TIMEOUT) << "there is no route";
}

TEST_F(DownloadClientTest, DhcpFailuresAreErrorsAndALeaseIsReused) {
    const auto start = [&] { return client.cable->Start(client.cable, Adapter().handle, &config); };
    const size_t events = machine.events.OpenEvents();
    config = {};
    network.dhcp = sim::Network::Dhcp::Silent;
    EXPECT_NEAR(SecondsFor([&] { EXPECT_EQ(start(), EFI_TIMEOUT); }), 10.5, 0.5);
    network.dhcp = sim::Network::Dhcp::Refusing;
    EXPECT_TRUE(EFI_ERROR(start()));
    EXPECT_EQ(config.RouteTable, nullptr);

    network.dhcp = sim::Network::Dhcp::Answering;
    EXPECT_EQ(start(), EFI_SUCCESS);
    EXPECT_EQ(start(), EFI_SUCCESS);
    EXPECT_EQ(network.dhcpExchanges, 3);
    EXPECT_EQ(config.RouteTable->GatewayAddress, network.router);
    EXPECT_EQ(Adapter().OpenChildren(), 0u);
    EXPECT_EQ(machine.events.OpenEvents(), events);
}

TEST_F(DownloadClientTest, BoardOffersIp4ConfigOnceTheNetworkStackIsOn) {
    machine.PowerOn(Boot::BoardOnly);
    EXPECT_FALSE(machine.handles.Find<EFI_IP4_CONFIG_PROTOCOL>());
    machine.EditVariable<NETWORK_STACK_SETTINGS>(u"NetworkStackVar", [](auto& settings) { settings.enabled = 1; });
    machine.PowerOn(Boot::BoardOnly);
    EXPECT_TRUE(machine.handles.Find<EFI_IP4_CONFIG_PROTOCOL>(Adapter().handle));
}

}  // namespace

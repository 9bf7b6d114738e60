#include "gui/setup/popups/change_log.h"
#include "platform/uefi/private/network_stack.h"
#include "tests/sim/network/network.h"
#include "tests/update/update_test.h"

namespace {

using namespace sim;

class InternetUpdateTest : public UpdateTest {
protected:
    static constexpr char kIndex[] = "/pub/QUOR/mb/idx/AM4/private/VORNE-J4Q7M-T.idx";
    static constexpr char kArchive[] = "/pub/new/4700.zip";

    InternetUpdateTest() {
        SetNetworkStack(1);
        machine.EditVariable<SETUP_DATA>(u"Setup", [](auto& setup) { setup.networkRomPolicy = kRomPolicyUefi; });
        Publish(IndexEntry("4700", "\\pub\\new\\4700.zip") + IndexEntry("4500", "\\pub\\old\\4500.zip"));
        network.http.files[kArchive] = ZipOf("NEW.CAP", update);
    }

    void SetNetworkStack(uint8_t enabled) {
        machine.EditVariable<NETWORK_STACK_SETTINGS>(u"NetworkStackVar", [=](auto& stack) { stack.enabled = enabled; });
    }
    void Publish(const std::string& index) { network.http.files[kIndex] = Bytes(index.begin(), index.end()); }

    void ChooseInternet() {
        OpenUtility();
        machine.Press({Key::Right, Key::Enter});
    }

    // Waits for a panel, and until it takes keys.
    testing::AssertionResult Reaches(std::string_view text) {
        const Duration limit = machine.Now() + 60s;
        while (!machine.Shows(text) && machine.Now() < limit) machine.RunFor(500ms);
        machine.RunFor(200ms);
        return machine.Shows(text);
    }

    void ConnectByDhcp() {
        ChooseInternet();
        machine.Press(Key::Enter);
    }

    void ConnectByFixedAddresses() {
        ChooseInternet();
        machine.Click("Fixed IP");
        machine.Click("Next");
        machine.Type("10\t0\t2\t15\t255\t255\t255\t0\t10\t0\t2\t2\t10\t0\t2\t3");
        Screenshot("internet_fixed");
        machine.Click("OK");
    }

    void ConnectByPppoe(const std::string& password) {
        ChooseInternet();
        machine.Press({Key::Right, Key::Enter});
        machine.Type(network.concentrator.account + "\t" + password);
        Screenshot("internet_pppoe");
        machine.Click("OK");
    }

    void DownloadAndFlash(const std::string& copyName = "NEW.CAP") {
        ASSERT_TRUE(Reaches("Latest BIOS file:"));
        machine.Press(Key::Enter);
        ASSERT_TRUE(Reaches("Download successfully!\nCopy on the USB drive: " + copyName +
                            "\nBIOS information:\n  Model: NEW-MODEL\n  Ver. 4700"));
        machine.Click("Yes");
        EXPECT_TRUE(machine.RunUntil([&] { return machine.Resets() == 1; }, 7s));
        EXPECT_EQ(flashed, std::vector<Bytes>{update});
    }

    Network network{machine};
};

TEST_F(InternetUpdateTest, SwitchesTheNetworkOnAndComesBackAfterTheReset) {
    SetNetworkStack(0);
    machine.EditVariable<SETUP_DATA>(u"Setup", [](auto& setup) { setup.networkRomPolicy = kRomPolicyLegacy; });
    ChooseInternet();
    Bytes setup = machine.VariableBytes(u"Setup"), stack = machine.VariableBytes(u"NetworkStackVar");
    machine.Click("No");
    EXPECT_EQ(machine.VariableBytes(u"NetworkStackVar"), stack);

    machine.Click("Internet (Offline)");
    machine.stopAtReset = true;
    machine.Click("Yes");
    EXPECT_EQ(machine.resetTypes, std::vector{EfiResetCold});
    setup[438] = 6;
    stack[0] = 1;
    EXPECT_EQ(machine.VariableBytes(u"Setup"), setup);
    EXPECT_EQ(machine.VariableBytes(u"NetworkStackVar"), stack);
    EXPECT_EQ(machine.Variable<uint8_t>(u"EnterYvUpdate"), 1);

    machine.PowerOn();
    ASSERT_TRUE(Reaches("via Internet"));
    EXPECT_EQ(machine.Variable<uint8_t>(u"EnterYvUpdate"), 0);
    machine.Click("via Internet");
    machine.Click("Next");
    EXPECT_TRUE(machine.Shows("Please select the Internet connection type."));
    Screenshot("internet_links");
}

TEST_F(InternetUpdateTest, AVariableThatCouldNotBeReadIsNotWritten) {
    SetNetworkStack(0);
    OpenUtility();
    machine.nvram.FailReads(u"NetworkStackVar");
    machine.nvram.writes.clear();
    machine.Press({Key::Right, Key::Enter, Key::Enter});
    EXPECT_TRUE(machine.Shows("could not be saved"));
    EXPECT_TRUE(machine.nvram.writes.empty());
    EXPECT_EQ(machine.Resets(), 0);
}

TEST_F(InternetUpdateTest, DhcpOnTheSecondCardDownloadsTheNewestReleaseToEveryStick) {
    const Bytes own = ToBytes("the user's own file");
    machine.AddStick().files.Write(u"\\new.cap", own);
    network.adapters.front().cabled = false;
    network.AddAdapter();
    ConnectByDhcp();
    ASSERT_TRUE(Reaches("4700.zip"));
    EXPECT_TRUE(machine.Shows("Internet (Online)"));
    Screenshot("internet_release");
    DownloadAndFlash("NEW-1.CAP");
    EXPECT_EQ(network.http.paths, (std::vector<std::string>{kIndex, kArchive}));
    for (const size_t stick : {0, 1}) EXPECT_EQ(machine.Stick(stick).files.Read(u"\\NEW-1.CAP"), update);
    EXPECT_EQ(machine.Stick(1).files.Read(u"\\NEW.CAP"), own);
}

TEST_F(InternetUpdateTest, TheConnectionStaysUpWhenTheFirmwareIsUpToDate) {
    machine.SetVariable<uint8_t>(u"FTMActiveFlag", GuiVariableGuid, 0);
    Publish(IndexEntry("4602", "/pub/4602.zip"));
    network.http.files["/pub/QUOR/mb/idx/Z2/VORNE-J4Q7M-T.idx"] = std::move(network.http.files[kIndex]);
    ConnectByDhcp();
    ASSERT_TRUE(Reaches("BIOS version is already up to date!"));
    EXPECT_TRUE(ShowsExactly(":)"));
    machine.Press(Key::Enter);
    machine.Click("Internet (Online)");
    EXPECT_TRUE(Reaches("BIOS version is already up to date!"));
    ASSERT_EQ(network.dns.queries.size(), 1u);
    EXPECT_EQ(network.dns.queries[0].name, "update2.vorne.example");
}

TEST_F(InternetUpdateTest, AnIndexWithoutAUsableFileIsNotFound) {
    for (const std::string& index : {std::string("<version> 4700\r\n"),
                                     IndexEntry("4700", "/" + std::string(94, 'a') + "/b.zip"), std::string()}) {
        Publish(index);
        if (index.empty()) network.http.files.erase(kIndex);
        ConnectByDhcp();
        EXPECT_TRUE(Reaches("File not found!")) << index;
        EXPECT_TRUE(machine.Shows("Internet (Offline)"));
    }
    Screenshot("internet_message");
}

TEST_F(InternetUpdateTest, ADamagedOrStalledDownloadFlashesNothing) {
    for (const bool stalls : {false, true}) {
        network.http.tamper = [&](const std::string& path, HttpServer::Response& response) {
            if (path != kArchive) return;
            const size_t header = response.bytes.size() - network.http.files[kArchive].size();
            if (stalls) return response.bytes.resize((header + response.bytes.size()) / 2 + 1);
            response.bytes[header + 14] ^= 1;  // The entry's checksum.
        };
        ConnectByDhcp();
        ASSERT_TRUE(Reaches("Latest BIOS file:"));
        machine.keyboard.Queue(Key::Enter);
        if (stalls) {
            ASSERT_TRUE(Reaches("Progress: 50%"));
            Screenshot("internet_progress");
            machine.keyboard.Queue(Key::F12);  // It must not open a page in the middle of the download.
            machine.RunFor(1s);
            EXPECT_TRUE(machine.Shows("Progress: 50%"));
        }
        EXPECT_TRUE(Reaches("File not found!"));
        machine.Press(Key::Enter);
        EXPECT_TRUE(machine.Shows("Internet (Offline)"));
        EXPECT_FALSE(machine.Shows("File not found!"));
    }
    EXPECT_TRUE(flashed.empty());
    EXPECT_TRUE(machine.Stick().files.List().empty());
}

TEST_F(InternetUpdateTest, FixedAddressesFallBackToAnotherNameServer) {
    network.dns.silent = {{{10, 0, 2, 3}}};
    ConnectByFixedAddresses();
    DownloadAndFlash();
    const auto& queries = network.dns.queries;
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[0].server, "10.0.2.3");
    EXPECT_EQ(queries[1].server, "9.9.9.9");
    EXPECT_EQ((queries[1].time - queries[0].time + 500ms) / 1s, 10);
}

TEST_F(InternetUpdateTest, ThreeNameServerTimeOutsEndTheAttempt) {
    network.dns.silent = {{{10, 0, 2, 3}}, {{9, 9, 9, 9}}};
    ConnectByFixedAddresses();
    EXPECT_TRUE(Reaches("Connection Failed."));
    EXPECT_EQ(network.dns.queries.size(), 3u);
}

TEST_F(InternetUpdateTest, PppoeDownloadsWithCredentialsOfTheLongestLength) {
    network.concentrator.account = std::string(40, 'a');
    network.concentrator.password = std::string(39, 'p') + "!";
    ConnectByPppoe(network.concentrator.password + "too long");
    DownloadAndFlash();
    EXPECT_EQ(network.dns.queries.at(0).server, "10.1.0.53");
}

TEST_F(InternetUpdateTest, ARefusedPppoeLoginEndsTheSession) {
    ConnectByPppoe("wrong");
    EXPECT_TRUE(Reaches("Connection Failed."));
    EXPECT_TRUE(machine.log.Contains("PAP_FAIL"));
    EXPECT_EQ(network.concentrator.Count(Concentrator::kPadt), 1u);
}

TEST_F(InternetUpdateTest, EveryKindOfLinkFailsWithAMessageWhenNobodyAnswers) {
    network.dhcp = Network::Dhcp::Silent;
    network.concentrator.tamper = [](auto& answers) { answers.clear(); };
    ConnectByDhcp();
    EXPECT_TRUE(Reaches("Connection Failed."));
    ConnectByPppoe("any");
    EXPECT_TRUE(Reaches("Connection Failed."));
    EXPECT_EQ(network.concentrator.Count(Concentrator::kPadi), 6u);

    machine.PowerOff();
    network.adapters.clear();
    ConnectByFixedAddresses();
    EXPECT_TRUE(Reaches("Connection Failed."));
}

}  // namespace

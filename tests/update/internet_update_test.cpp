#include "gui/setup/items/page_display.h"
#include "gui/setup/popups/change_log.h"
#include "gui/setup/update_pages.h"
#include "gui/toolkit/focus_manager.h"
#include "platform/uefi/private/network_stack.h"
#include "tests/gui/setup/page_boxes.h"
#include "tests/sim/network/network.h"
#include "tests/sim/screen_text.h"
#include "tests/update/update_test.h"
#include "update/internet/internet_page.h"
#include "update/internet/internet_page_keys.h"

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

    // The panels that are on the screen, and the one that holds the focus.
    struct Panels {
        std::vector<uint32_t> shown;
        uint32_t focused = 0;
    };
    Panels ShownPanels() {
        return machine.Call([] {
            Panels panels;
            GUI_ITEM* root = gShownPage ? FindItemByKey(gShownPage->Root(), kInternetRoot) : nullptr;
            if (!root) return panels;
            const CView* focus = CFocusManager::Instance().FocusedView();
            for (const uint32_t key : {kLinkPanel, kPppoePanel, kFixedPanel, kReleasePanel, kMessagePanel}) {
                const CView* panel = FindItemByKey(*root, key)->view;
                if (panel->IsVisible()) panels.shown.push_back(key);
                for (const CView* at = focus; at; at = at->GetParent()) {
                    if (at == panel) panels.focused = key;
                }
            }
            return panels;
        });
    }

    // The panel alone on the screen, with the focus.
    testing::AssertionResult ShowsOnly(uint32_t panel) {
        if (!machine.RunUntil([&] { return ShownPanels().shown == std::vector{panel}; }, 60s)) {
            return testing::AssertionFailure() << std::hex << "panel 0x" << panel << " is not alone on the screen";
        }
        machine.Settle();
        if (ShownPanels().focused != panel) return testing::AssertionFailure() << "the focus is elsewhere";
        return testing::AssertionSuccess();
    }

    Network network{machine};
};

// Each box within its parent, on a screen of 1024 x 768. Texts and the choices are as high as what they show.
constexpr PlacedBox kInternetPageBoxes[] = {
    {kInternetRoot, 0, 0, 1024, 768},
    {kInternetShade, 0, 0, 1024, 768},
    {kInternetBand, 0, 229, 1024, 340},

    {kLinkPanel, 256, 229, 512, 340},
    {kLinkTitle, 20, 10, 472, 0},
    {kLinkQuestion, 20, 44, 472, 0},
    {kLinkRule, 20, 74, 472, 10},
    {kLinkRow, 0, 118, 512, 104},
    {kLinkDhcp, 64, 10, 85, 84},
    {kLinkPppoe, 213, 10, 85, 84},
    {kLinkFixedIp, 362, 10, 85, 84},
    {kLinkNext, 240, 300, 130, 35},
    {kLinkCancel, 380, 300, 130, 35},

    {kPppoePanel, 256, 229, 512, 340},
    {kPppoeTitle, 20, 10, 472, 0},
    {kPppoeQuestion, 20, 44, 472, 0},
    {kPppoeRule, 20, 74, 472, 10},
    {kPppoeAccountCaption, 20, 89, 220, 30},
    {kPppoeAccount, 250, 89, 200, 30},
    {kPppoePasswordCaption, 20, 129, 220, 30},
    {kPppoePassword, 250, 129, 200, 30},
    {kPppoeBack, 240, 300, 130, 35},
    {kPppoeOk, 380, 300, 130, 35},

    {kFixedPanel, 256, 229, 512, 340},
    {kFixedTitle, 20, 10, 472, 0},
    {kFixedQuestion, 20, 44, 472, 0},
    {kFixedRule, 20, 74, 472, 10},
    {kFixedStationCaption, 20, 89, 270, 30},
    {kFixedStationOctet1, 300, 89, 40, 30},
    {kFixedStationMark1, 340, 89, 10, 30},
    {kFixedStationOctet2, 350, 89, 40, 30},
    {kFixedStationMark2, 390, 89, 10, 30},
    {kFixedStationOctet3, 400, 89, 40, 30},
    {kFixedStationMark3, 440, 89, 10, 30},
    {kFixedStationOctet4, 450, 89, 40, 30},
    {kFixedMaskCaption, 20, 129, 270, 30},
    {kFixedMaskOctet1, 300, 129, 40, 30},
    {kFixedMaskMark1, 340, 129, 10, 30},
    {kFixedMaskOctet2, 350, 129, 40, 30},
    {kFixedMaskMark2, 390, 129, 10, 30},
    {kFixedMaskOctet3, 400, 129, 40, 30},
    {kFixedMaskMark3, 440, 129, 10, 30},
    {kFixedMaskOctet4, 450, 129, 40, 30},
    {kFixedGatewayCaption, 20, 169, 270, 30},
    {kFixedGatewayOctet1, 300, 169, 40, 30},
    {kFixedGatewayMark1, 340, 169, 10, 30},
    {kFixedGatewayOctet2, 350, 169, 40, 30},
    {kFixedGatewayMark2, 390, 169, 10, 30},
    {kFixedGatewayOctet3, 400, 169, 40, 30},
    {kFixedGatewayMark3, 440, 169, 10, 30},
    {kFixedGatewayOctet4, 450, 169, 40, 30},
    {kFixedDnsCaption, 20, 209, 270, 30},
    {kFixedDnsOctet1, 300, 209, 40, 30},
    {kFixedDnsMark1, 340, 209, 10, 30},
    {kFixedDnsOctet2, 350, 209, 40, 30},
    {kFixedDnsMark2, 390, 209, 10, 30},
    {kFixedDnsOctet3, 400, 209, 40, 30},
    {kFixedDnsMark3, 440, 209, 10, 30},
    {kFixedDnsOctet4, 450, 209, 40, 30},
    {kFixedBack, 240, 300, 130, 35},
    {kFixedOk, 380, 300, 130, 35},

    {kReleasePanel, 256, 229, 512, 340},
    {kReleasePicture, 404, 15, 106, 104},
    {kReleaseTitle, 20, 10, 380, 0},
    {kReleaseHeading, 20, 44, 380, 0},
    {kReleaseFileName, 20, 74, 380, 0},
    {kReleaseQuestion, 20, 134, 472, 0},
    {kReleaseDownloading, 20, 214, 472, 0},
    {kReleaseOk, 240, 300, 130, 35},
    {kReleaseCancel, 380, 300, 130, 35},

    {kMessagePanel, 256, 229, 512, 340},
    {kMessageTitle, 20, 10, 472, 0},
    {kMessageText, 20, 44, 472, 0},
    {kMessageOk, 380, 300, 130, 35},
};
static_assert(std::size(kInternetPageBoxes) == 74);

TEST_F(InternetUpdateTest, OnePanelAtATimeStandsWhereTheTableSays) {
    ChooseInternet();
    ASSERT_TRUE(ShowsOnly(kLinkPanel));
    ExpectShownPageBoxes(machine, kInternetPageBoxes);

    machine.Press({Key::Right, Key::Enter});
    EXPECT_TRUE(ShowsOnly(kPppoePanel));
    machine.Press(Key::Tab, 5);  // Around the panel, past the panels that are hidden.
    EXPECT_TRUE(ShowsOnly(kPppoePanel));
    machine.Click("Back");
    EXPECT_TRUE(ShowsOnly(kLinkPanel));
    machine.Click("Fixed IP");
    machine.Click("Next");
    EXPECT_TRUE(ShowsOnly(kFixedPanel));
    machine.Press(Key::Tab, 18);
    EXPECT_TRUE(ShowsOnly(kFixedPanel));
    machine.Click("Back");
    machine.Click("DHCP");
    machine.Click("Next");
    EXPECT_TRUE(ShowsOnly(kReleasePanel));
    machine.Click("Cancel");
    EXPECT_TRUE(ShownPanels().shown.empty());

    Publish(IndexEntry("4602", "/pub/4602.zip"));
    machine.Click("Internet (Online)");
    EXPECT_TRUE(ShowsOnly(kMessagePanel));
    ExpectShownPageBoxes(machine, kInternetPageBoxes);
    machine.Click("OK");
    EXPECT_TRUE(ShownPanels().shown.empty());
}

// Every panel in each language, on the smallest screen and on a wide one.
TEST_F(InternetUpdateTest, EveryPanelShowsItsWholeTextsInEachLanguage) {
    const auto expectWholeTexts = [this](const TextCase& at, std::string_view panel) {
        Screenshot("internet_" + std::string(panel) + "_" + std::string(at.language) + "_" +
                   std::to_string(at.screen.x));
        for (const ShownText& cut : CutTexts())
            ADD_FAILURE() << at.where << cut.text << "\" is cut short on the " << panel << " panel";
        for (const std::string& text : machine.Call([] { return TextsOutsideTheirItems(gShownPage->Root()); })) {
            ADD_FAILURE() << at.where << text << "\" runs out of its box on the " << panel << " panel";
        }
    };
    const auto restart = [this] {
        machine.Press(Key::Escape);
        machine.Start(StartInternetUpdate);
    };
    ExpectWholeTextsEverywhere(
        machine, [this](const TextCase&) { Publish(IndexEntry("4700", "/pub/new/4700.zip")); },
        [&](const TextCase& at) {
            machine.Start(EnterFlashUtility);
            machine.Press({Key::Right, Key::Enter});
            ASSERT_TRUE(ShowsOnly(kLinkPanel)) << at.where;
            expectWholeTexts(at, "connection");
            machine.Press({Key::Right, Key::Enter});
            ASSERT_TRUE(ShowsOnly(kPppoePanel)) << at.where;
            machine.Type("customer\tsecret");
            expectWholeTexts(at, "pppoe");
            restart();
            machine.Press({Key::Right, Key::Right, Key::Enter});
            ASSERT_TRUE(ShowsOnly(kFixedPanel)) << at.where;
            machine.Type("255\t255\t255\t255");
            expectWholeTexts(at, "address");
            restart();
            machine.Press(Key::Enter);
            ASSERT_TRUE(ShowsOnly(kReleasePanel)) << at.where;
            expectWholeTexts(at, "release");
            Publish(IndexEntry("4602", "/pub/4602.zip"));
            restart();
            ASSERT_TRUE(ShowsOnly(kMessagePanel)) << at.where;
            expectWholeTexts(at, "message");
        });
}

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

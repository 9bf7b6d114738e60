/*
 * Drives the internet update page with keys and clicks on a simulated machine, against a simulated
 * network of adapters, name servers, a web server and a PPPoE concentrator. The fixture publishes
 * an index and an archive, and its ConnectBy helpers open the utility and choose one kind of link;
 * DownloadAndFlash then follows the download to the reset. Failures are produced by silencing a
 * server, by tampering with its replies or by limiting the size of pool blocks. Results are read
 * from the screen, the log, the sticks, the variables and the list of flashed images. A second
 * group of helpers looks at the panels themselves, for their place, focus and texts.
 */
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
        // With the stack on and this policy set to UEFI, choosing Internet leads straight to the
        // link panel. A test that wants the question about switching the network on has to undo
        // one of them.
        machine.EditVariable<SETUP_DATA>(u"Setup", [](auto& setup) { setup.networkRomPolicy = kRomPolicyUefi; });
        // The index writes its paths with backslashes, while the file is served under forward
        // slashes, so a download works only if the page converts them.
        Publish(IndexEntry("4700", "\\pub\\new\\4700.zip") + IndexEntry("4500", "\\pub\\old\\4500.zip"));
        network.http.files[kArchive] = ZipOf("NEW.CAP", update);
    }

    void SetNetworkStack(uint8_t enabled) {
        machine.EditVariable<NETWORK_STACK_SETTINGS>(u"NetworkStackVar", [=](auto& stack) { stack.enabled = enabled; });
    }
    // Replaces the whole index, so a release published earlier is no longer offered.
    void Publish(const std::string& index) { network.http.files[kIndex] = Bytes(index.begin(), index.end()); }

    void ChooseInternet() {
        OpenUtility();
        machine.Press({Key::Right, Key::Enter});
    }

    // Waits for a panel, and until it takes keys.
    testing::AssertionResult Reaches(std::string_view text) {
        const Duration limit = machine.Now() + 60s;
        // A halted machine shows nothing more.
        while (!machine.Shows(text) && machine.Now() < limit && !machine.IsHalted()) machine.RunFor(500ms);
        machine.RunFor(200ms);
        return machine.Shows(text);
    }

    void ConnectByDhcp() {
        ChooseInternet();
        // DHCP has the focus when the link panel opens, so Enter alone takes it.
        machine.Press(Key::Enter);
    }

    void ConnectByFixedAddresses() {
        ChooseInternet();
        machine.Click("Fixed IP");
        machine.Click("Next");
        // Sixteen octets with a Tab between them, in the order of the rows: station, mask, gateway
        // and name server.
        machine.Type("10\t0\t2\t15\t255\t255\t255\t0\t10\t0\t2\t2\t10\t0\t2\t3");
        Screenshot("internet_fixed");
        machine.Click("OK");
    }

    void ConnectByPppoe(const std::string& password) {
        ChooseInternet();
        machine.Press({Key::Right, Key::Enter});
        // The account is always the one the concentrator knows, so a login can fail only through
        // the password.
        machine.Type(network.concentrator.account + "\t" + password);
        Screenshot("internet_pppoe");
        machine.Click("OK");
    }

    // Expects the page to be connected already, and no reset before the call. A failed ASSERT here
    // leaves only this helper, and the calling test goes on. The copy name differs from the
    // default when NEW.CAP is already taken on a stick.
    void DownloadAndFlash(const std::string& copyName = "NEW.CAP") {
        ASSERT_TRUE(Reaches("Latest BIOS file:"));
        machine.Press(Key::Enter);
        ASSERT_TRUE(Reaches("Download successfully!\nCopy on the USB drive: " + copyName +
                            "\nBIOS information:\n  Model: NEW-MODEL\n  Ver. 4700"));
        machine.Click("Yes");
        EXPECT_TRUE(machine.RunUntil([&] { return machine.Resets() == 1; }, 7s));
        // Compared as a whole list, so a second flash of the same image would fail too.
        EXPECT_EQ(flashed, std::vector<Bytes>{update});
    }

    // The panels that are on the screen, and the one that holds the focus.
    struct Panels {
        std::vector<uint32_t> shown;
        uint32_t focused = 0;
    };
    Panels ShownPanels() {
        // Runs inside the machine, since it reads the live views of the page. With no page, or a
        // page without the internet root, the result is empty, which is how tests see that the
        // dialog has closed.
        return machine.Call([] {
            Panels panels;
            GUI_ITEM* root = gShownPage ? FindItemByKey(gShownPage->Root(), kInternetRoot) : nullptr;
            if (!root) return panels;
            const CView* focus = CFocusManager::Instance().FocusedView();
            for (const uint32_t key : {kLinkPanel, kPppoePanel, kFixedPanel, kReleasePanel, kMessagePanel}) {
                // The five panels exist under the root all the time and are only shown or hidden,
                // so the lookup is used without a null check.
                const CView* panel = FindItemByKey(*root, key)->view;
                if (panel->IsVisible()) panels.shown.push_back(key);
                // The focus is on a button or field inside a panel, so the way up through its
                // parents tells which panel it belongs to. It stays 0 if the focus is outside all
                // five.
                for (const CView* at = focus; at; at = at->GetParent()) {
                    if (at == panel) panels.focused = key;
                }
            }
            return panels;
        });
    }

    // The panel alone on the screen, with the focus.
    testing::AssertionResult ShowsOnly(uint32_t panel) {
        // Compares the whole list, so a panel left visible behind the expected one keeps this
        // waiting until the 60 s are over.
        if (!machine.RunUntil([&] { return ShownPanels().shown == std::vector{panel}; }, 60s)) {
            return testing::AssertionFailure() << std::hex << "panel 0x" << panel << " is not alone on the screen";
        }
        // The focus is looked at only once the screen has settled, as it may arrive after the
        // panel does.
        machine.Settle();
        if (ShownPanels().focused != panel) return testing::AssertionFailure() << "the focus is elsewhere";
        return testing::AssertionSuccess();
    }

    // The machine belongs to the base class, so it is built before the network that refers to it
    // and destroyed after it.
    Network network{machine};
};

// Each box within its parent, on a screen of 1024 x 768. Texts are as high as their lines.
constexpr PlacedBox kInternetPageBoxes[] = {
    {kInternetRoot, 0, 0, 1024, 768, kNoKey},
    {kInternetShade, 0, 0, 1024, 768, kInternetRoot},
    {kInternetBand, 0, 229, 1024, 340, kInternetRoot},

    {kLinkPanel, 256, 229, 512, 340, kInternetRoot},
    {kLinkTitle, 20, 10, 472, kFits, kLinkPanel},
    {kLinkQuestion, 20, 44, 472, kFits, kLinkPanel},
    {kLinkRule, 20, 74, 472, 10, kLinkPanel},
    {kLinkRow, 0, 118, 512, 104, kLinkPanel},
    {kLinkDhcp, 64, 10, 85, 84, kLinkRow},
    {kLinkPppoe, 213, 10, 85, 84, kLinkRow},
    {kLinkFixedIp, 362, 10, 85, 84, kLinkRow},
    {kLinkNext, 240, 300, 130, 35, kLinkPanel},
    {kLinkCancel, 380, 300, 130, 35, kLinkPanel},

    {kPppoePanel, 256, 229, 512, 340, kInternetRoot},
    {kPppoeTitle, 20, 10, 472, kFits, kPppoePanel},
    {kPppoeQuestion, 20, 44, 472, kFits, kPppoePanel},
    {kPppoeRule, 20, 74, 472, 10, kPppoePanel},
    {kPppoeAccountCaption, 20, 89, 220, 30, kPppoePanel},
    {kPppoeAccount, 250, 89, 200, 30, kPppoePanel},
    {kPppoePasswordCaption, 20, 129, 220, 30, kPppoePanel},
    {kPppoePassword, 250, 129, 200, 30, kPppoePanel},
    {kPppoeBack, 240, 300, 130, 35, kPppoePanel},
    {kPppoeOk, 380, 300, 130, 35, kPppoePanel},

    {kFixedPanel, 256, 229, 512, 340, kInternetRoot},
    {kFixedTitle, 20, 10, 472, kFits, kFixedPanel},
    {kFixedQuestion, 20, 44, 472, kFits, kFixedPanel},
    {kFixedRule, 20, 74, 472, 10, kFixedPanel},
    {kFixedStationCaption, 20, 89, 270, 30, kFixedPanel},
    {kFixedStationOctet1, 300, 89, 40, 30, kFixedPanel},
    {kFixedStationMark1, 340, 89, 10, 30, kFixedPanel},
    {kFixedStationOctet2, 350, 89, 40, 30, kFixedPanel},
    {kFixedStationMark2, 390, 89, 10, 30, kFixedPanel},
    {kFixedStationOctet3, 400, 89, 40, 30, kFixedPanel},
    {kFixedStationMark3, 440, 89, 10, 30, kFixedPanel},
    {kFixedStationOctet4, 450, 89, 40, 30, kFixedPanel},
    {kFixedMaskCaption, 20, 129, 270, 30, kFixedPanel},
    {kFixedMaskOctet1, 300, 129, 40, 30, kFixedPanel},
    {kFixedMaskMark1, 340, 129, 10, 30, kFixedPanel},
    {kFixedMaskOctet2, 350, 129, 40, 30, kFixedPanel},
    {kFixedMaskMark2, 390, 129, 10, 30, kFixedPanel},
    {kFixedMaskOctet3, 400, 129, 40, 30, kFixedPanel},
    {kFixedMaskMark3, 440, 129, 10, 30, kFixedPanel},
    {kFixedMaskOctet4, 450, 129, 40, 30, kFixedPanel},
    {kFixedGatewayCaption, 20, 169, 270, 30, kFixedPanel},
    {kFixedGatewayOctet1, 300, 169, 40, 30, kFixedPanel},
    {kFixedGatewayMark1, 340, 169, 10, 30, kFixedPanel},
    {kFixedGatewayOctet2, 350, 169, 40, 30, kFixedPanel},
    {kFixedGatewayMark2, 390, 169, 10, 30, kFixedPanel},
    {kFixedGatewayOctet3, 400, 169, 40, 30, kFixedPanel},
    {kFixedGatewayMark3, 440, 169, 10, 30, kFixedPanel},
    {kFixedGatewayOctet4, 450, 169, 40, 30, kFixedPanel},
    {kFixedDnsCaption, 20, 209, 270, 30, kFixedPanel},
    {kFixedDnsOctet1, 300, 209, 40, 30, kFixedPanel},
    {kFixedDnsMark1, 340, 209, 10, 30, kFixedPanel},
    {kFixedDnsOctet2, 350, 209, 40, 30, kFixedPanel},
    {kFixedDnsMark2, 390, 209, 10, 30, kFixedPanel},
    {kFixedDnsOctet3, 400, 209, 40, 30, kFixedPanel},
    {kFixedDnsMark3, 440, 209, 10, 30, kFixedPanel},
    {kFixedDnsOctet4, 450, 209, 40, 30, kFixedPanel},
    {kFixedBack, 240, 300, 130, 35, kFixedPanel},
    {kFixedOk, 380, 300, 130, 35, kFixedPanel},

    {kReleasePanel, 256, 229, 512, 340, kInternetRoot},
    {kReleasePicture, 404, 15, 106, 104, kReleasePanel},
    {kReleaseTitle, 20, 10, 380, kFits, kReleasePanel},
    {kReleaseHeading, 20, 44, 380, kFits, kReleasePanel},
    {kReleaseFileName, 20, 74, 380, kFits, kReleasePanel},
    {kReleaseQuestion, 20, 134, 472, kFits, kReleasePanel},
    {kReleaseDownloading, 20, 214, 472, kFits, kReleasePanel},
    {kReleaseOk, 240, 300, 130, 35, kReleasePanel},
    {kReleaseCancel, 380, 300, 130, 35, kReleasePanel},

    {kMessagePanel, 256, 229, 512, 340, kInternetRoot},
    {kMessageTitle, 20, 10, 472, kFits, kMessagePanel},
    {kMessageText, 20, 44, 472, kFits, kMessagePanel},
    {kMessageOk, 380, 300, 130, 35, kMessagePanel},
};
// A row added to or taken from the table must change this number as well. Positions add up through
// the parents: kLinkDhcp at 64, 10 in a row at 0, 118 in a panel at 256, 229 stands at 320, 357 on
// the screen.
static_assert(std::size(kInternetPageBoxes) == 74);

TEST_F(InternetUpdateTest, OnePanelAtATimeStandsWhereTheTableSays) {
    ChooseInternet();
    ASSERT_TRUE(ShowsOnly(kLinkPanel));
    machine.Press({Key::Right, Key::Enter});
    EXPECT_TRUE(ShowsOnly(kPppoePanel));
    machine.Press(Key::Tab, 5);  // Around the panel, past the panels that are hidden.
    EXPECT_TRUE(ShowsOnly(kPppoePanel));
    machine.Click("Back");
    EXPECT_TRUE(ShowsOnly(kLinkPanel));
    machine.Click("Fixed IP");
    machine.Click("Next");
    EXPECT_TRUE(ShowsOnly(kFixedPanel));
    // Sixteen octets, Back and OK make 18 stops, so this goes once round the panel.
    machine.Press(Key::Tab, 18);
    EXPECT_TRUE(ShowsOnly(kFixedPanel));
    machine.Click("Back");
    machine.Click("DHCP");
    machine.Click("Next");
    EXPECT_TRUE(ShowsOnly(kReleasePanel));
    machine.Click("Cancel");
    // Cancel closes the dialog but not the connection, which is why the entry clicked next is
    // called Online and leads past the link panel.
    EXPECT_TRUE(ShownPanels().shown.empty());

    // 4602 is the version that is running, so the answer is a message instead of a release.
    Publish(IndexEntry("4602", "/pub/4602.zip"));
    machine.Click("Internet (Online)");
    EXPECT_TRUE(ShowsOnly(kMessagePanel));
    // Every panel has shown its texts by now, and keeps its place while hidden.
    ExpectShownPageBoxes(machine, kInternetPageBoxes);
    machine.Click("OK");
    EXPECT_TRUE(ShownPanels().shown.empty());
}

// Every panel in each language, on the smallest screen and on a wide one.
TEST_F(InternetUpdateTest, EveryPanelShowsItsWholeTextsInEachLanguage) {
    // Looks for two different faults: a text that was shortened to fit, and one that is complete
    // but drawn beyond its item.
    const auto expectWholeTexts = [this](const TextCase& at, std::string_view panel) {
        Screenshot("internet_" + std::string(panel) + "_" + std::string(at.language) + "_" +
                   std::to_string(at.screen.x));
        for (const ShownText& cut : CutTexts())
            ADD_FAILURE() << at.where << cut.text << "\" is cut short on the " << panel << " panel";
        for (const std::string& text : machine.Call([] { return TextsOutsideTheirItems(gShownPage->Root()); })) {
            ADD_FAILURE() << at.where << text << "\" runs out of its box on the " << panel << " panel";
        }
    };
    // Leaves the dialog and starts it afresh. Before a connection exists this returns to the link
    // panel; afterwards it goes straight on to the index.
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
            // This connects by DHCP, and the link stays up for the rest of the case. That is why
            // the restart after the next Publish shows the message panel without another choice of
            // link.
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
    // Copies of both variables as they were before any answer. They are compared whole, so a
    // change to an unrelated byte shows up as well.
    Bytes setup = machine.VariableBytes(u"Setup"), stack = machine.VariableBytes(u"NetworkStackVar");
    machine.Click("No");
    EXPECT_EQ(machine.VariableBytes(u"NetworkStackVar"), stack);

    machine.Click("Internet (Offline)");
    // The machine halts at the reset, so the variables can be read before the next start clears
    // the flag in EnterYvUpdate.
    machine.stopAtReset = true;
    machine.Click("Yes");
    EXPECT_EQ(machine.resetTypes, std::vector{EfiResetCold});
    // One byte in each variable is all that Yes may change.
    setup[438] = 6;
    stack[0] = 1;
    EXPECT_EQ(machine.VariableBytes(u"Setup"), setup);
    EXPECT_EQ(machine.VariableBytes(u"NetworkStackVar"), stack);
    EXPECT_EQ(machine.Variable<uint8_t>(u"EnterYvUpdate"), 1);

    machine.PowerOn();
    ASSERT_TRUE(Reaches("via Internet"));
    // The flag is used up by the start that it steers, so a later start is an ordinary one again.
    EXPECT_EQ(machine.Variable<uint8_t>(u"EnterYvUpdate"), 0);
    machine.Click("via Internet");
    machine.Click("Next");
    EXPECT_TRUE(machine.Shows("Please select the Internet connection type."));
    Screenshot("internet_links");
}

TEST_F(InternetUpdateTest, AVariableThatCouldNotBeReadIsNotWritten) {
    SetNetworkStack(0);
    OpenUtility();
    // Reads fail only after the utility is open, and the list of writes is emptied then, so it
    // holds just what the answer to the question causes.
    machine.nvram.FailReads(u"NetworkStackVar");
    machine.nvram.writes.clear();
    machine.Press({Key::Right, Key::Enter, Key::Enter});
    EXPECT_TRUE(machine.Shows("could not be saved"));
    // Without the old content a write would replace the other settings in the variable with
    // made-up values. The list being empty also shows that no reset was prepared.
    EXPECT_TRUE(machine.nvram.writes.empty());
    EXPECT_EQ(machine.Resets(), 0);
}

TEST_F(InternetUpdateTest, DhcpOnTheSecondCardDownloadsTheNewestReleaseToEveryStick) {
    const Bytes own = ToBytes("the user's own file");
    // The name is in lower case, yet it must count as taken, because names on the stick are
    // compared without regard to case.
    machine.AddStick().files.Write(u"\\new.cap", own);
    // The first card has no cable, so the page has to go on to the second to get an address.
    network.adapters.front().cabled = false;
    network.AddAdapter();
    ConnectByDhcp();
    ASSERT_TRUE(Reaches("4700.zip"));
    EXPECT_TRUE(machine.Shows("Internet (Online)"));
    Screenshot("internet_release");
    DownloadAndFlash("NEW-1.CAP");
    EXPECT_EQ(network.http.paths, (std::vector<std::string>{kIndex, kArchive}));
    // The first stick has no NEW.CAP, but it gets the same new name as the second, so the one name
    // on the screen is right for both.
    for (const size_t stick : {0, 1}) EXPECT_EQ(machine.Stick(stick).files.Read(u"\\NEW-1.CAP"), update);
    EXPECT_EQ(machine.Stick(1).files.Read(u"\\NEW.CAP"), own);
}

TEST_F(InternetUpdateTest, TheConnectionStaysUpWhenTheFirmwareIsUpToDate) {
    machine.SetVariable<uint8_t>(u"FTMActiveFlag", GuiVariableGuid, 0, kVariableNvBs);
    Publish(IndexEntry("4602", "/pub/4602.zip"));
    // With FTMActiveFlag at 0 the index is expected in another directory. Moving it there takes
    // the content away from kIndex, so a request for the old path could not give this message.
    network.http.files["/pub/QUOR/mb/idx/Z2/VORNE-J4Q7M-T.idx"] = std::move(network.http.files[kIndex]);
    ConnectByDhcp();
    ASSERT_TRUE(Reaches("BIOS version is already up to date!"));
    EXPECT_TRUE(ShowsExactly(":)"));
    machine.Press(Key::Enter);
    machine.Click("Internet (Online)");
    EXPECT_TRUE(Reaches("BIOS version is already up to date!"));
    // One lookup for two checks shows that the second used the connection that was still up.
    ASSERT_EQ(network.dns.queries.size(), 1u);
    EXPECT_EQ(network.dns.queries[0].name, "update2.vorne.example");
}

TEST_F(InternetUpdateTest, AnIndexWithoutAUsableFileIsNotFound) {
    // The first index names no file at all. The second has a path of 1 + 94 + 6 = 101 characters,
    // which is too long. The empty string stands for no index on the server.
    for (const std::string& index : {std::string("<version> 4700\r\n"),
                                     IndexEntry("4700", "/" + std::string(94, 'a') + "/b.zip"), std::string()}) {
        Publish(index);
        if (index.empty()) network.http.files.erase(kIndex);
        ConnectByDhcp();
        EXPECT_TRUE(Reaches("File not found!")) << index;
        // The failure closes the link, so the next round can begin again from the link panel.
        EXPECT_TRUE(machine.Shows("Internet (Offline)"));
    }
    Screenshot("internet_message");
}

// Anyone on the way can answer plain HTTP: a path line of megabytes is measured where it lies, never copied.
TEST_F(InternetUpdateTest, APathLineOfMegabytesIsRefusedWhileLargeBlocksAre) {
    // The index of 4 MiB fits under the limit of 5 MiB, but a copy at two bytes a character would
    // need 8 MiB and fail.
    constexpr size_t kLine = 4 << 20, kLargestBlock = kLine + (1 << 20);
    Publish(IndexEntry("4700", "/" + std::string(kLine, 'a') + "/b.zip"));
    network.http.tamper = [&](const std::string&, HttpServer::Response&) {
        // The reply is left as it is. The hook only sets the moment, so the limit does not hold
        // while the machine starts and connects.
        machine.pool.FailLargerThan(kLargestBlock);
    };
    ConnectByDhcp();
    EXPECT_TRUE(Reaches("File not found!"));
    machine.pool.StopFailing();
    EXPECT_FALSE(machine.IsHalted());
    machine.Press(Key::Enter);
    EXPECT_TRUE(machine.Shows("Internet (Offline)"));
}

TEST_F(InternetUpdateTest, ADamagedOrStalledDownloadFlashesNothing) {
    for (const bool stalls : {false, true}) {
        network.http.tamper = [&](const std::string& path, HttpServer::Response& response) {
            if (path != kArchive) return;
            // The reply holds the HTTP header and then the file, so the difference in size is
            // where the archive begins.
            const size_t header = response.bytes.size() - network.http.files[kArchive].size();
            // Keeps just over half of the file. With a header of 100 bytes and a file of 1000,
            // (100 + 1100) / 2 + 1 = 601 leaves 501 bytes of the file; the extra byte keeps an odd
            // size from rounding down to 49%.
            if (stalls) return response.bytes.resize((header + response.bytes.size()) / 2 + 1);
            response.bytes[header + 14] ^= 1;  // The entry's checksum.
        };
        ConnectByDhcp();
        ASSERT_TRUE(Reaches("Latest BIOS file:"));
        // The key is queued and Reaches then moves the time in steps, so the progress can be seen
        // while the download is under way.
        machine.keyboard.Queue(Key::Enter);
        if (stalls) {
            ASSERT_TRUE(Reaches("Progress: 50%"));
            Screenshot("internet_progress");
            machine.keyboard.Queue(Key::F12);  // It must not open a page in the middle of the download.
            machine.RunFor(1s);
            EXPECT_TRUE(machine.Shows("Progress: 50%"));
        }
        EXPECT_TRUE(Reaches("File not found!"));
        // The message is the same for both, so the log says which it was.
        EXPECT_TRUE(machine.log.Contains(stalls ? "Internet update: the download failed: the server was too slow"
                                                : "Internet update: the download failed: the archive's checksum"));
        machine.Press(Key::Enter);
        EXPECT_TRUE(machine.Shows("Internet (Offline)"));
        EXPECT_FALSE(machine.Shows("File not found!"));
    }
    EXPECT_TRUE(flashed.empty());
    EXPECT_TRUE(machine.Stick().files.List().empty());
}

// The flash utility would list such a copy as an update.
TEST_F(InternetUpdateTest, AnImageThatIsRefusedLeavesNoCopyOnTheStick) {
    const Bytes own = ToBytes("the user's own file");
    machine.Stick().files.Write(u"\\old.cap", own);
    for (const bool isFirmware : {false, true}) {
        // The two rounds fail at different points: first the content is no firmware although the
        // check would pass, then a real update is turned down by the check. Each has its own
        // message.
        checkResult = isFirmware ? EFI_UNSUPPORTED : EFI_SUCCESS;
        network.http.files[kArchive] = ZipOf("NEW.CAP", isFirmware ? update : Bytes(5000, 1));
        ConnectByDhcp();
        ASSERT_TRUE(Reaches("Latest BIOS file:"));
        machine.Press(Key::Enter);
        EXPECT_TRUE(Reaches(isFirmware ? "Selected file is not a proper BIOS!" : "Selected file is not a UEFI BIOS!"));
        // One file in the list, with its old content, means that the copy is gone and the user's
        // file was not touched.
        EXPECT_EQ(machine.Stick().files.List().size(), 1u);
        EXPECT_EQ(machine.Stick().files.Read(u"\\old.cap"), own);
    }
    EXPECT_TRUE(flashed.empty());
}

TEST_F(InternetUpdateTest, EscCancelsADownloadAndTheNextOneWorks) {
    network.http.tamper = [&](const std::string& path, HttpServer::Response& response) {
        // Only the archive is slowed down; the index still arrives at full speed.
        if (path == kArchive) response.trickle = 2s;
    };
    ConnectByDhcp();
    ASSERT_TRUE(Reaches("Latest BIOS file:"));
    machine.keyboard.Queue(Key::Enter);
    ASSERT_TRUE(Reaches("Progress: 0%"));
    machine.RunFor(5s);
    machine.keyboard.Queue(Key::Escape);
    // Esc returns to the offer and keeps the connection, so DownloadAndFlash can start from here
    // without connecting again.
    EXPECT_TRUE(ShowsOnly(kReleasePanel));
    EXPECT_TRUE(machine.Stick().files.List().empty());
    network.http.tamper = {};
    DownloadAndFlash();
}

TEST_F(InternetUpdateTest, AnImageThatIsNotNewerIsOfferedWithNoFocused) {
    // The index still announces 4700, so the download is offered; the version in the image, 4602,
    // is what counts afterwards.
    SetUpdateVersion("46", "02");
    ConnectByDhcp();
    ASSERT_TRUE(Reaches("Latest BIOS file:"));
    machine.Press(Key::Enter);
    ASSERT_TRUE(Reaches("Not newer than the running BIOS!\nBIOS information:\n  Model: NEW-MODEL\n  Ver. 4602"));
    Screenshot("internet_not_newer");
    // Enter presses whatever has the focus, so an image that is not newer is flashed only by a
    // deliberate move to Yes.
    machine.Press(Key::Enter);
    machine.RunFor(2s);
    EXPECT_TRUE(flashed.empty());
    EXPECT_EQ(machine.Resets(), 0);
}

TEST_F(InternetUpdateTest, ANameServerAnswerIsTriedAddressByAddress) {
    // Nothing answers at the first address, so the page has to try the second one from the same
    // reply.
    network.dns.addresses = {{{203, 0, 113, 81}}, network.http.address};
    ConnectByDhcp();
    DownloadAndFlash();
}

TEST_F(InternetUpdateTest, FixedAddressesFallBackToAnotherNameServer) {
    network.dns.silent = {{{10, 0, 2, 3}}};
    ConnectByFixedAddresses();
    DownloadAndFlash();
    const auto& queries = network.dns.queries;
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[0].server, "10.0.2.3");
    EXPECT_EQ(queries[1].server, "9.9.9.9");
    // Half a second is added before the division, so the wait is rounded to the nearest second:
    // 9.7 s gives 10, and so does 10.4 s.
    EXPECT_EQ((queries[1].time - queries[0].time + 500ms) / 1s, 10);
}

TEST_F(InternetUpdateTest, ThreeNameServerTimeOutsEndTheAttempt) {
    network.dns.silent = {{{10, 0, 2, 3}}, {{9, 9, 9, 9}}};
    ConnectByFixedAddresses();
    EXPECT_TRUE(Reaches("Connection Failed."));
    // With both servers silent the page gives up after three queries. At ten seconds each that is
    // about 30 s, well within the 60 s that Reaches waits.
    EXPECT_EQ(network.dns.queries.size(), 3u);
}

// A name server's reply may be as large as a datagram can be: one that memory cannot hold ends the attempt, and one
// that it can is read, however long its dump in the log would be.
TEST_F(InternetUpdateTest, AReplyTooLargeForMemoryEndsTheAttempt) {
    // The padding alone is more than the limit of 16384 bytes, so no single block can hold the
    // reply.
    constexpr size_t kPadding = 30000, kLargestBlock = 16 * 1024;
    network.dns.tamper = [&](Bytes& reply) {
        reply.resize(reply.size() + kPadding);
        machine.pool.FailLargerThan(kLargestBlock);
    };
    ConnectByFixedAddresses();
    EXPECT_TRUE(Reaches("Connection Failed."));
    machine.pool.StopFailing();
    EXPECT_FALSE(machine.IsHalted());
    EXPECT_TRUE(flashed.empty());
}

TEST_F(InternetUpdateTest, AReplyThatMemoryHoldsIsReadHoweverLongItsDump) {
    // The reply of a little over 30000 bytes fits into 49152, but a hex dump at two characters a
    // byte would need more than 60000.
    constexpr size_t kPadding = 30000, kLargestBlock = 48 * 1024;
    network.dns.tamper = [&](Bytes& reply) {
        reply.resize(reply.size() + kPadding);
        machine.pool.FailLargerThan(kLargestBlock);
    };
    // The limit is lifted with the first HTTP reply, as it is meant for the name server's answer
    // and not for the archive.
    network.http.tamper = [&](const std::string&, HttpServer::Response&) { machine.pool.StopFailing(); };
    ConnectByFixedAddresses();
    DownloadAndFlash();
    EXPECT_FALSE(machine.IsHalted());
}

TEST_F(InternetUpdateTest, PppoeDownloadsWithCredentialsOfTheLongestLength) {
    network.concentrator.account = std::string(40, 'a');
    network.concentrator.password = std::string(39, 'p') + "!";
    // The password is 40 characters long and more are typed. The login succeeds only if the field
    // drops the surplus and passes on all 40.
    ConnectByPppoe(network.concentrator.password + "too long");
    DownloadAndFlash();
    EXPECT_EQ(network.dns.queries.at(0).server, "10.1.0.53");
}

TEST_F(InternetUpdateTest, ARefusedPppoeLoginEndsTheSession) {
    ConnectByPppoe("wrong");
    EXPECT_TRUE(Reaches("Connection Failed."));
    EXPECT_TRUE(machine.log.Contains("PAP_FAIL"));
    // A PADT ends a PPPoE session; exactly one shows that the refused session was closed, and
    // closed once.
    EXPECT_EQ(network.concentrator.Count(Concentrator::kPadt), 1u);
}

TEST_F(InternetUpdateTest, EveryKindOfLinkFailsWithAMessageWhenNobodyAnswers) {
    network.dhcp = Network::Dhcp::Silent;
    network.concentrator.tamper = [](auto& answers) { answers.clear(); };
    ConnectByDhcp();
    EXPECT_TRUE(Reaches("Connection Failed."));
    ConnectByPppoe("any");
    EXPECT_TRUE(Reaches("Connection Failed."));
    // A PADI is the broadcast that looks for a concentrator. Six are sent without an answer before
    // the attempt is given up.
    EXPECT_EQ(network.concentrator.Count(Concentrator::kPadi), 6u);

    // The cards are taken out while the power is off, so the next start finds none, and even fixed
    // addresses, which need no server to assign them, must end in the message.
    machine.PowerOff();
    network.adapters.clear();
    ConnectByFixedAddresses();
    EXPECT_TRUE(Reaches("Connection Failed."));
}

}  // namespace

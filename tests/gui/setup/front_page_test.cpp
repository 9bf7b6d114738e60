/*
 * Drives a simulated UEFI machine by keys and pointer, and checks the setup program's graphical
 * front page and its boot order and boot menu popups. The fixture's helpers power the machine on,
 * enter setup and leave the advanced mode for the front page; the tests then act and compare what
 * is drawn, what the boxes measure, what booted or what the NVRAM holds. Code that reads the
 * program's own objects goes through the machine's Call in nearly every place. State set up in
 * NVRAM, on a disk or in the display mostly has to be in place before the page is entered.
 */
#include <algorithm>

#include "engine/boot/options/boot_options.h"
#include "gui/setup/easy/boot_rows.h"
#include "gui/setup/easy/front_popups.h"
#include "gui/setup/items/page_display.h"
#include "platform/uefi/private/boot_flow.h"
#include "platform/uefi/private/front_page_files.h"
#include "tests/gui/setup/easy_test.h"
#include "tests/gui/setup/page_boxes.h"

namespace {

using Order = std::vector<uint16_t>;
using Texts = std::vector<std::string>;

// The position here gives a panel's key, kFirstPanel plus the index, so "Shell" at index 2 is
// 0x2F. It is also the default order from the left, so reordering the names breaks both uses.
const Texts kPanels = {"Setup", "Continue Booting", "Shell", "Boot Order", "BBS Menu"};
constexpr uint32_t kFirstPanel = 0x2D;
constexpr int kStripTop = 105;

class FrontPageTest : public EasyTest {
protected:
    // Esc leads there only from outside the form.
    void LeaveAdvancedMode() {
        machine.Press({Key::Tab, Key::Escape, Key::Enter});
        // A failed ASSERT leaves only the helper that it stands in; the calling test still runs
        // on.
        ASSERT_TRUE(machine.Shows("Continue Booting"));
    }

    void EnterFrontPage() {
        EnterSetup();
        LeaveAdvancedMode();
    }

    // The strip shows only four of them at once.
    Texts PanelsFromTheLeft() {
        // A copy gets sorted, because kPanels itself must keep its order for the index lookup in
        // the projection below.
        Texts panels = kPanels;
        const std::vector<int32_t> places = machine.Call([] {
            std::vector<int32_t> x;
            for (uint32_t key = kFirstPanel; key < kFirstPanel + kPanels.size(); ++key) {
                const GUI_ITEM* panel = FindItemByKey(gShownPage->Root(), key);
                // A panel that is missing or has no view counts as -1 and so sorts before those
                // that stand at zero or further right.
                x.push_back(panel && panel->view ? panel->view->GetX() : -1);
            }
            return x;
        });
        std::ranges::sort(panels, {}, [&](const std::string& panel) {
            // Turns a name into its index in kPanels, which is also the index of its x in places,
            // as both follow the keys.
            return places[std::ranges::find(kPanels, panel) - kPanels.begin()];
        });
        return panels;
    }

    // The pointer drags the strip, above its panels, as far to the left as it goes.
    static constexpr sim::Point kStripRight{800, 200}, kStripLeft{400, 200};
    void BringInLastPanel() {
        machine.Drag(kStripRight, kStripLeft);
        machine.Settle();
    }

    // The captions of the panels that the strip draws, from the left.
    Texts ShownPanels() {
        std::vector<sim::ShownText> shown = sim::GraphicalTexts();
        std::ranges::sort(shown, {}, &sim::ShownText::left);
        Texts panels;
        for (const sim::ShownText& each : shown) {
            // The name alone does not settle it: the same words drawn at or above the strip's top
            // edge are left out.
            if (std::ranges::count(kPanels, each.text) != 0 && each.top > kStripTop) panels.push_back(each.text);
        }
        return panels;
    }

    // The texts to wait for: the advanced mode's monitor tab, then the front page's second panel.
    struct Language {
        std::string code;
        const char* hardwareMonitor;
        const char* continueBooting;
    };

    void EnterFrontPageIn(const Language& language, sim::Display::Mode screen) {
        // With a single mode on offer, the firmware has no other resolution to choose, and index 0
        // is the one to start in.
        machine.display.modes = {screen};
        machine.display.startMode = 0;
        const std::string& code = language.code;
        // The range takes in the terminating null, so "en-US" is stored as six bytes. It is set
        // before power-on, so that this boot already runs in the language.
        machine.nvram.Set(u"PlatformLang", EFI_GLOBAL_VARIABLE, sim::Bytes(code.begin(), code.end() + 1));
        machine.PowerOn();
        machine.Press(Key::Delete);
        // The keys that follow are meant for the advanced mode, so its tab must have appeared
        // first; the caption to wait for depends on the language.
        ASSERT_TRUE(machine.WaitFor(language.hardwareMonitor, 10s)) << machine.ScreenText();
        machine.Press({Key::Tab, Key::Escape, Key::Enter});
        ASSERT_TRUE(machine.Shows(language.continueBooting)) << machine.ScreenText();
        machine.Settle();
    }

    static inline const Language kEnglish{"en-US", "Hardware Monitor", "Continue Booting"};

    // Replaces the stored order of the panels. The numbers are the layout's own, not item keys: 5
    // stands for "Setup" and 9 for "BBS Menu", in the order of kPanels.
    void StoreLayout(const Order& order) {
        const auto bytes = BytesOfRange(order);
        machine.nvram.Set(u"FPLayoutOrder", "4DB88A62-6721-47A0-9082-280B00323594"_guid, {bytes.begin(), bytes.end()});
    }
};

TEST_F(FrontPageTest, StoredLayoutCountsOnlyWhenItNamesEveryPanelOnce) {
    // The numbers run backwards from 9 to 5, so the panels must stand in the reverse of kPanels.
    StoreLayout({9, 8, 7, 6, 5});
    EnterFrontPage();
    EXPECT_EQ(PanelsFromTheLeft(), Texts(kPanels.rbegin(), kPanels.rend()));

    // In turn: too few numbers, 9 twice with 8 left out, the unknown 400 in place of 5, and a full
    // set with a second 5 behind it. Each must give the default order as a whole, with no part of
    // the stored one kept.
    for (const Order& broken : {Order{9, 8}, Order{9, 9, 7, 6, 5}, Order{9, 8, 7, 6, 400}, Order{9, 8, 7, 6, 5, 5}}) {
        StoreLayout(broken);
        EnterFrontPage();
        EXPECT_EQ(PanelsFromTheLeft(), kPanels);
    }
}

// The page's boxes within their parents: the panels one after the other from the strip's left edge (where each follows
// the scaled width of those before it), the notice as high as its lines. The background and the panels show pictures of
// their own files.
constexpr uint32_t kFrontRoot = 0x28, kFrontStrip = 0x2A;
constexpr uint32_t kWhite = 0xFFFFFFFF;
// A row gives key, x, y, width, height and parent, then what the box shows, in the measures of a
// 1024 by 768 screen. A panel's y of 345 counts from the strip, so it is 105 + 345 = 450 on the
// screen. Five panels of 195 need 975 and the strip has 844, which is why at most four are whole
// at once.
constexpr PlacedBox kFrontPageBoxes[] = {
    {kFrontRoot, 0, 0, 1024, 768, kNoKey},
    {0x29, 0, 0, 1024, 768, kFrontRoot, kAnyPicture, kAnyColor, &FrontPageBackgroundFileGuid},
    {kFrontStrip, 90, 105, 844, 508, kFrontRoot},
    {0x2B, 90, 705, 400, kFits, kFrontRoot, kAnyPicture, 0xFF404040},
    {0x2C, 90, 50, 844, 70, kFrontRoot, kAnyPicture, kWhite},
    {0x2D, 0, 345, 195, 122, kFrontStrip, kAnyPicture, kAnyColor, &SetupPanelFileGuid},
    {0x2E, kLaidOut, 345, 195, 122, kFrontStrip, kAnyPicture, kAnyColor, &ContinuePanelFileGuid},
    {0x2F, kLaidOut, 345, 195, 122, kFrontStrip, kAnyPicture, kAnyColor, &ShellPanelFileGuid},
    {0x30, kLaidOut, 345, 195, 122, kFrontStrip, kAnyPicture, kAnyColor, &BootOrderPanelFileGuid},
    {0x31, kLaidOut, 345, 195, 122, kFrontStrip, kAnyPicture, kAnyColor, &BootMenuPanelFileGuid},
};

// The keys run on from page to page: 0x28 to 0x31, 0x32 to 0x38 and 0x39 to 0x3D. A new item in
// one table must not take a key of another.
constexpr uint32_t kOrderRoot = 0x32, kOrderSide = 0x36;
constexpr PlacedBox kBootOrderPopupBoxes[] = {
    {kOrderRoot, 0, 0, 1024, 768, kNoKey},      {0x33, 0, 0, 1024, 768, kOrderRoot},
    {0x34, 40, 80, 48, 48, kOrderRoot},         {0x35, 100, 80, 600, 48, kOrderRoot},
    {kOrderSide, 0, 140, 320, 568, kOrderRoot}, {0x37, 40, 0, 280, 50, kOrderSide},
    {0x38, 340, 130, 580, 568, kOrderRoot},
};

constexpr uint32_t kMenuRoot = 0x39;
// The boxes match those of the boot order popup, except that there is no side column.
constexpr PlacedBox kBootMenuPopupBoxes[] = {
    {kMenuRoot, 0, 0, 1024, 768, kNoKey}, {0x3A, 0, 0, 1024, 768, kMenuRoot},    {0x3B, 40, 80, 48, 48, kMenuRoot},
    {0x3C, 100, 80, 600, 48, kMenuRoot},  {0x3D, 340, 130, 580, 568, kMenuRoot},
};

TEST_F(FrontPageTest, ItemsStandWhereTheTableSays) {
    for (const sim::Point screen : kTableScreens) {
        EnterFrontPageIn(kEnglish, {static_cast<uint32_t>(screen.x), static_cast<uint32_t>(screen.y)});
        ExpectShownPageBoxes(machine, kFrontPageBoxes);
        machine.Call([screen] {
            // The table leaves the notice's height open, so its lower edge is checked against the
            // real screen here.
            const GUI_ITEM* notice = FindItemByKey(gShownPage->Root(), 0x2B);
            ASSERT_TRUE(notice && notice->view);
            EXPECT_LE(notice->view->GetAbsY() + notice->view->GetHeight(), screen.y)
                << "the notice stays on the screen";
        });
    }
}

// Each look of a panel is a picture of its own, which the firmware volume holds.
TEST_F(FrontPageTest, PanelsShowAPictureForEachLook) {
    EnterFrontPageIn(kEnglish, {1024, 768});
    const auto pictureOf = [this](uint32_t key) {
        return machine.Call([key] {
            const GUI_ITEM* panel = FindItemByKey(gShownPage->Root(), key);
            const CControl* control = panel ? panel->widget : nullptr;
            // The display state is the index into the control's pictures. A missing panel, control
            // or file gives an empty GUID, so the comparison fails where a null would otherwise be
            // followed.
            return control ? control->pictures[control->GetDisplayState()].file.value_or(EFI_GUID{}) : EFI_GUID{};
        });
    };
    EXPECT_EQ(pictureOf(kFirstPanel), SetupPanelFocusedFileGuid);
    EXPECT_EQ(pictureOf(kFirstPanel + 1), ContinuePanelFileGuid);
    machine.MoveTo("Continue Booting");
    machine.Settle();
    EXPECT_EQ(pictureOf(kFirstPanel + 1), ContinuePanelHoveredFileGuid);
    // The pointer still rests on the second panel when the focus reaches it, so this also shows
    // that the focused look goes before the hovered one.
    machine.Press(Key::Right);
    EXPECT_EQ(pictureOf(kFirstPanel), SetupPanelFileGuid);
    EXPECT_EQ(pictureOf(kFirstPanel + 1), ContinuePanelFocusedFileGuid);
}

TEST_F(FrontPageTest, PopupsStandWhereTheirTablesSay) {
    SetBootOptions({1, 2, 3});
    for (const sim::Point screen : kTableScreens) {
        EnterFrontPageIn(kEnglish, {static_cast<uint32_t>(screen.x), static_cast<uint32_t>(screen.y)});
        machine.Click("Boot Order");
        ExpectShownPageBoxes(machine, kBootOrderPopupBoxes);
        EXPECT_EQ(Column("Option"), (Texts{"Option B", "Option C", "Option D"}));
        // The list starts at 130 and a row is 50 high, so the first row's middle is at 130 + 25 =
        // 155 before scaling. ScaleY runs inside the machine, where the screen in use is known.
        const int32_t firstRowMiddle = machine.Call([] { return ScaleY(130 + 50 / 2); });
        EXPECT_NEAR(machine.Locate("Option B").y, firstRowMiddle, 2) << "the first row stands at the top of the list";
        machine.Press({Key::Escape, Key::Enter});

        // "BBS Menu" is the fifth panel and out of sight at first, so a click could not find it
        // without the drag.
        BringInLastPanel();
        machine.Click("BBS Menu");
        ExpectShownPageBoxes(machine, kBootMenuPopupBoxes);
    }
}

TEST_F(FrontPageTest, TextsAreWholeOnBothScreensInEveryLanguage) {
    using Show = void (*)();
    // A null function stands for the front page itself, which is already on the screen once the
    // advanced mode is left.
    for (const auto& [page, show] : {std::pair<const char*, Show>{"front", nullptr},
                                     {"boot-order", ShowBootOrderPopup},
                                     {"boot-menu", ShowBootMenuPopup}}) {
        ExpectWholeTextsEverywhere(
            machine,
            [this](const TextCase&) {
                SetBootOptions({1, 2});
            },
            [this, page, show](const TextCase& at) {
                // The same keys as in LeaveAdvancedMode, but without its check, which waits for an
                // English caption.
                machine.Press({Key::Tab, Key::Escape, Key::Enter});
                if (show) machine.Call(show);
                machine.Settle();
                // Pictures are written only when the variable names a folder, one for each page,
                // language and screen width, such as "front-en-US-1024.png".
                if (const char* folder = std::getenv("SCREENSHOTS")) {
                    machine.Screenshot(std::string(folder) + "/" + page + "-" + std::string(at.language) + "-" +
                                       std::to_string(at.screen.x) + ".png");
                }
            });
    }
}

// Four panels fit the strip; the focus brings the fifth in whole and leaves out the first, and the pointer can drag it
// in.
TEST_F(FrontPageTest, StripShowsWholePanelsOnlyAsTheFocusMoves) {
    const Texts firstFour(kPanels.begin(), kPanels.end() - 1), lastFour(kPanels.begin() + 1, kPanels.end());
    EnterFrontPage();
    EXPECT_EQ(ShownPanels(), firstFour);
    // The focus starts on the first panel, so three steps reach the fourth and the strip has no
    // need to move. The next step reaches the fifth and does move it.
    machine.Press(Key::Right, 3);
    EXPECT_EQ(ShownPanels(), firstFour) << "the fourth panel is in sight already";
    machine.Press(Key::Right);
    EXPECT_EQ(ShownPanels(), lastFour);
    // The second panel now stands at the strip's left edge, so its middle is at 90 + 97 = 187.
    EXPECT_NEAR(machine.Locate("Continue Booting").x, 90 + 195 / 2, 2) << "by a whole panel";
    machine.Press(Key::Left, 3);
    EXPECT_EQ(ShownPanels(), lastFour);
    machine.Press(Key::Left);
    EXPECT_EQ(ShownPanels(), firstFour);

    BringInLastPanel();
    EXPECT_EQ(ShownPanels(), lastFour);
    // A drag could stop at any offset; no cut caption means that the strip has come to rest on
    // whole panels.
    EXPECT_TRUE(sim::CutTexts().empty());
    machine.Click("BBS Menu");
    EXPECT_TRUE(machine.Shows("SATA6G_1"));
    machine.Press({Key::Escape, Key::Enter});
    ASSERT_TRUE(machine.Shows("Continue Booting"));
    machine.Drag(kStripLeft, kStripRight);
    machine.Settle();
    EXPECT_EQ(ShownPanels(), firstFour);
    machine.Click("Setup");
    EXPECT_TRUE(machine.Shows("Pinset(F3)"));
}

TEST_F(FrontPageTest, PanelDraggedPastTheStripsEndStaysInSight) {
    EnterFrontPage();
    const sim::Point from = machine.Locate("Boot Order");
    machine.MoveTo(from);
    machine.ButtonDown();
    // The pointer ends 120 to the right, less than a panel's width of 195, and that is already
    // enough to change places with "BBS Menu".
    for (const int step : {40, 80, 120}) machine.MoveTo({from.x + step, from.y});
    machine.Settle();
    EXPECT_EQ(ShownPanels(), (Texts{"Setup", "Continue Booting", "Shell", "BBS Menu", "Boot Order"})) << "while held";
    machine.ButtonUp();
    machine.Settle();
    // On release the strip settles on whole panels again, at the end where the dropped panel now
    // stands, so "Setup" goes out of sight.
    EXPECT_EQ(ShownPanels(), (Texts{"Continue Booting", "Shell", "BBS Menu", "Boot Order"}));
}

// The page is built at every entry, so a save stores its order even when it was never shown.
TEST_F(FrontPageTest, SaveStoresTheLayoutOfEveryEntry) {
    EnterSetup();
    SaveAndReset();
    EXPECT_EQ(StoredArray(u"FPLayoutOrder"), (Order{5, 6, 7, 8, 9}));

    EnterFrontPage();
    DragPast("Setup", "Continue Booting");
    ASSERT_TRUE(machine.Shows("Continue Booting")) << "a drag opens nothing";
    // The new order has to outlast opening the form, leaving it and opening it again before the
    // save writes it.
    machine.Click("Setup");
    LeaveAdvancedMode();
    machine.Click("Setup");
    SaveAndReset();
    EXPECT_EQ(StoredArray(u"FPLayoutOrder"), (Order{6, 5, 7, 8, 9}));
}

TEST_F(FrontPageTest, BootContinuesInTheOrderJustStored) {
    EnterFrontPage();
    machine.Click("Boot Order");
    DragPast("SATA6G_2", "SATA6G_1");
    // Escape asks whether to keep the order and Enter agrees. The next pair of keys moves on to
    // "Continue Booting" and starts it; the disk must then boot without a reset in between.
    machine.Press({Key::Escape, Key::Enter});
    machine.Press({Key::Right, Key::Enter});
    EXPECT_TRUE(machine.RunUntil([this] { return machine.Booted() == "Disk 2"; }));
    EXPECT_EQ(machine.Resets(), 0);
}

TEST_F(FrontPageTest, ShellGivesTheScreenBack) {
    machine.Stick().files.Write(u"shell.efi", machine.images.Returning("File shell"));
    EnterFrontPage();
    machine.Click("Shell");
    EXPECT_EQ(machine.images.started, Texts{"File shell"});

    const auto changeMode = [this](EFI_HANDLE, EFI_SYSTEM_TABLE*) {
        auto* graphics = machine.handles.Find<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
        return graphics->SetMode(graphics, 0);
    };
    // The file stays on the stick, so the second click also shows that a shell in the firmware
    // volume is taken before it. This one changes the screen mode, which the front page must undo
    // when the shell returns.
    machine.Flash().Put(ShellFileGuid, machine.images.Define("Built-in shell", changeMode), EFI_SECTION_PE32);
    // The point lies below the panels, which end at 105 + 345 + 122 = 572, so it shows the
    // background. It is read before the shell runs, to compare with afterwards.
    const uint32_t background = machine.display.Pixel(500, 600);
    machine.Click("Shell");
    EXPECT_EQ(machine.images.started, (Texts{"File shell", "Built-in shell"}));
    EXPECT_EQ(machine.display.Width(), 1024);
    EXPECT_EQ(machine.display.Pixel(500, 600), background);
}

TEST_F(FrontPageTest, BootOrderIsWrittenOnlyOnceConfirmed) {
    SetBootOptions({1, 2, 3});
    EnterFrontPage();
    // A number without an option.
    machine.nvram.Set(u"BootOrder", EFI_GLOBAL_VARIABLE, {2, 0, 0x77, 0, 1, 0, 3, 0});
    // The order was changed after the page was entered, so the popup has to read it as it opens.
    // It lists C, B and D and leaves out 0x77, which has no option to show.
    machine.Click("Boot Order");
    DragPast("Option D", "Option C");
    machine.Press(Key::Escape);
    machine.Click("Cancel");
    // Cancel writes nothing and leaves the popup open with the rows as they were dragged.
    EXPECT_EQ(StoredArray(u"BootOrder"), (Order{2, 0x77, 1, 3}));
    EXPECT_EQ(Column("Option"), (Texts{"Option D", "Option C", "Option B"}));

    // The middle of the popup's box 0x34, at 40 + 24 and 80 + 24; clicking it asks the same
    // question as Escape.
    machine.Click(sim::Point{64, 104});
    machine.Click("Ok");
    // Option D moves to the front, while the number without an option is kept and stays right
    // behind 2.
    EXPECT_EQ(StoredArray(u"BootOrder"), (Order{3, 2, 0x77, 1}));
    EXPECT_TRUE(machine.Shows("Continue Booting"));
}

TEST_F(FrontPageTest, BootMenuBootsTheEntryThatItNames) {
    machine.Disk(1).files.label = u"SECOND";
    machine.PowerOn();
    machine.nvram.Set(u"BootOrder", EFI_GLOBAL_VARIABLE, {2, 0, 1, 0});
    EnterFrontPage();
    BringInLastPanel();
    machine.Click("BBS Menu");
    // The menu is left and opened once more, so that the choice is made on a second opening.
    machine.Press({Key::Escape, Key::Enter});
    BringInLastPanel();
    machine.Click("BBS Menu");
    machine.Click("SECOND");
    EXPECT_EQ(machine.Booted(), "Disk 2");
}

// The menu lists the options as the boot order stands, as the boot order's popup does, not as they were found.
TEST_F(FrontPageTest, BootMenuListsTheBootOrder) {
    SetBootOptions({1, 2, 3});
    machine.nvram.Set(u"BootOrder", EFI_GLOBAL_VARIABLE, {3, 0, 1, 0, 2, 0});
    EnterFrontPage();
    BringInLastPanel();
    machine.Click("BBS Menu");
    // The options were made as 1, 2, 3, which would read B, C, D; the stored 3, 1, 2 must read D,
    // B, C.
    EXPECT_EQ(Column("Option"), (Texts{"Option D", "Option B", "Option C"}));
}

TEST_F(FrontPageTest, IconFollowsTheFirstNodeOfThePath) {
    machine.PowerOn(Boot::FirmwareOnly);
    // A BIOS Boot Specification node: two bytes of device type, two of status flags, then the end
    // of an empty description. Type 6 has no icon of its own here and falls back to the disk.
    const auto legacy = [](uint8_t type) { return sim::PathNode(5, 1, sim::Bytes{type, 0, 0, 0, 0}); };
    const std::pair<sim::Bytes, BOOT_ICON> cases[] = {
        {legacy(1), BOOT_ICON_FLOPPY},
        {legacy(3), BOOT_ICON_OPTICAL},
        {legacy(5), BOOT_ICON_USB},
        {legacy(6), BOOT_ICON_DISK},
        {sim::PathNode(4, 2, sim::Bytes(20)), BOOT_ICON_OPTICAL},
        {sim::UsbNode(1), BOOT_ICON_DISK},
    };
    for (const auto& [node, icon] : cases) {
        gBootOptions.assign(1, {});
        gBootOptions[0].filePathList = sim::Path({node});
        EXPECT_EQ(BootOptionIconIndex(0), icon);
    }
    // Only option 0 exists by now, so an index past the end must give the disk icon as well.
    EXPECT_EQ(BootOptionIconIndex(1), BOOT_ICON_DISK);
}

}  // namespace

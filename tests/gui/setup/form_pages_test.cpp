// Browsing the forms and changing their questions.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include "board/forms/board_settings.h"
#include "engine/core/hii_strings.h"
#include "engine/core/setup_tables.h"
#include "gui/setup/forms/form_navigation.h"
#include "gui/setup/forms/form_pages.h"
#include "gui/setup/forms/special_rows.h"
#include "platform/runtime/load_option.h"
#include "platform/uefi/private/form_ids.h"
#include "tests/gui/setup/setup_test.h"
#include "tests/support/form_driver.h"

namespace {

class FormPagesTest : public SetupTest {
protected:
    FormPagesTest() { EnterSetup(); }

    DEVICE_SETTINGS StoredDevices() { return machine.Variable<DEVICE_SETTINGS>(DEVICE_SETTINGS::kName); }
    CLOCK_SETTINGS StoredClocks() { return machine.Variable<CLOCK_SETTINGS>(CLOCK_SETTINGS::kName); }

    void EnterWithBootOptions(const std::vector<std::u16string>& names) {
        machine.PowerOff();
        machine.drives.clear();
        std::vector<uint16_t> order;
        for (const std::u16string& name : names) {
            const auto number = static_cast<uint16_t>(order.size());
            machine.nvram.Set(BootOptionVariableName(number), EFI_GLOBAL_VARIABLE,
                              SerializeLoadOption({LOAD_OPTION_ACTIVE, name, sim::Path({sim::PciRootNode()}), {}}));
            order.push_back(number);
        }
        const auto bytes = BytesOfRange(order);
        machine.nvram.Set(u"BootOrder", EFI_GLOBAL_VARIABLE, {bytes.begin(), bytes.end()});
        machine.PowerOn();
        for (const std::u16string& name : names) stringsBefore[name] = StringsHolding(name);
        machine.Press(Key::Delete);
        ASSERT_TRUE(machine.WaitFor("BIOS Information", 10s));
        machine.Settle();
    }
    std::map<std::u16string, size_t> stringsBefore;

    // The strings of the board's forms that hold this English text.
    size_t StringsHolding(std::u16string_view text) {
        const EFI_HII_HANDLE own = machine.Call([] { return gSetupHiiHandle; });
        size_t strings = 0;
        for (const sim::HiiDatabase::PackageList& list : machine.hii.Lists()) {
            if (list.handle == own || list.tables.empty()) continue;
            strings +=
                std::ranges::count(list.tables.front().strings, text, [](const auto& entry) { return entry.second; });
        }
        return strings;
    }

    // Reads of the strings of the board's forms that hold this English text.
    size_t ReadsOf(std::u16string_view text) {
        const EFI_HII_HANDLE own = machine.Call([] { return gSetupHiiHandle; });
        size_t reads = 0;
        for (const sim::HiiDatabase::PackageList& list : machine.hii.Lists()) {
            if (list.handle == own || list.tables.empty()) continue;
            for (const auto& [id, held] : list.tables.front().strings) {
                if (held == text) reads += machine.hii.readsOf[{list.handle, id}];
            }
        }
        return reads;
    }
};

TEST_F(FormPagesTest, OpensOnTheMainFormWithATabForEachTopForm) {
    EXPECT_TRUE(machine.Shows("BIOS Information"));
    EXPECT_FALSE(machine.Shows(":--:"));
    // That text stands for a line across the form, here between the two groups.
    const auto isLine = [&](int y) {
        const uint32_t colour = machine.display.Pixel(100, y);
        for (int x = 30; x < 800; ++x) {
            if (machine.display.Pixel(x, y) != colour) return false;
        }
        return colour != machine.display.Pixel(100, y - 4);
    };
    bool hasLine = false;
    for (int y = machine.Locate("Build Date").y + 10; y < machine.Locate("System Information").y - 8; ++y) {
        hasLine = hasLine || isLine(y);
    }
    EXPECT_TRUE(hasLine);
    int previous = 0;
    for (const char* tab : {"Pinset", "Main", "Tuning", "Advanced", "Monitor", "Boot", "Tools", "Exit"}) {
        EXPECT_GT(machine.Locate(tab).x, std::exchange(previous, machine.Locate(tab).x)) << tab;
    }
}

// Each string read costs the firmware a walk of its strings: the main form's lists are made once at entry, where the
// language row's prompt is read once for its row and its copy, and anew each time the form is opened again.
TEST_F(FormPagesTest, EntryExpandsTheMainFormsListsOnce) {
    const size_t atEntry = ReadsOf(u"System Language");
    EXPECT_EQ(atEntry, 1u);
    machine.Click("Main");
    EXPECT_TRUE(machine.Shows("System Language"));
    EXPECT_GT(ReadsOf(u"System Language"), atEntry);
}

// Many forms draw their lines with one text statement, and the main form's subtitles are read to build their rows and
// again to show them: an entry reads each such text once.
TEST_F(FormPagesTest, EntryReadsATextOfTheFormsOnceForAllItsRows) {
    for (const std::u16string_view text : {u":--:", u"BIOS Information"}) {
        EXPECT_EQ(ReadsOf(text), 1u) << sim::ToUtf8(text);
    }
}

// The boot order's rows each list every boot option and "Disabled", whose strings setup has just stored itself: an
// entry knows their texts without reading them back, row after row.
TEST_F(FormPagesTest, EntryReadsNoneOfTheBootOrdersStringsBack) {
    EnterWithBootOptions({u"Option A", u"Option B", u"Option C", u"Option D"});
    for (const std::u16string_view text : {u"Option A", u"Option D", u"Disabled"}) {
        EXPECT_EQ(ReadsOf(text), 0u) << sim::ToUtf8(text);
    }
    Open({"Boot"});
    EXPECT_TRUE(machine.Shows("Option D"));
    Toggle("Boot Option #1");
    EXPECT_TRUE(machine.Shows("Disabled"));
}

// Each string made costs the firmware a rebuild of every language's strings: the boot order's options and the boot
// override's rows name the same entries with one string each.
TEST_F(FormPagesTest, TheBootOrderAndTheBootOverrideShareTheirNames) {
    EnterWithBootOptions({u"Option A", u"Option B"});
    // Beside setup's string, the board names each option in a slot of its list of options to delete.
    for (const std::u16string text : {u"Option A", u"Option B"}) {
        EXPECT_EQ(StringsHolding(text) - stringsBefore[text], 2u) << sim::ToUtf8(text);
    }
    Open({"Boot"});
    // As a choice of the boot order and as a row of the boot override below it.
    int lowest = 0;
    for (const sim::ShownText& shown : sim::GraphicalTexts()) {
        if (shown.text == "Option B") lowest = std::max(lowest, shown.top);
    }
    EXPECT_GT(lowest, machine.Locate("Boot Override").y);
}

TEST_F(FormPagesTest, ArrowKeysGoRoundTheTabs) {
    machine.Press(Key::Right);
    EXPECT_TRUE(machine.Shows("CPU Core Ratio"));
    EXPECT_FALSE(machine.Shows("BIOS Information"));
    machine.Press(Key::Left, 3);  // Through the favourites, which have no row to take the focus.
    EXPECT_TRUE(machine.Shows("Save Changes & Reset"));
}

TEST_F(FormPagesTest, SubPageShowsItsPathAndReturnsToItsLink) {
    Open({"Boot", "Secure Boot", "Key Databases"});
    machine.Click("Boot\\Secure Boot\\Key Databases");
    EXPECT_TRUE(machine.Shows("Secure Boot State"));

    Open({"Main", "Boot"});
    EXPECT_TRUE(machine.Shows("Boot\\Secure Boot")) << "a tab remembers its sub-page";
    machine.Press(Key::Escape);
    EXPECT_TRUE(machine.Shows("Boot Override"));
    machine.Press(Key::Enter);
    EXPECT_TRUE(machine.Shows("Secure Boot State")) << "the focus was back on the link";
}

// Only the focused row looks chosen: the one under the pointer is lit more faintly, and its text keeps its colour.
TEST_F(FormPagesTest, RowUnderThePointerIsToldApartFromTheFocusedOne) {
    constexpr uint32_t kFocusCyan = 0x1CECFE;
    const auto textColours = [&](std::string_view text) {
        const std::vector<sim::ShownText> texts = sim::GraphicalTexts();
        const sim::ShownText shown = *std::ranges::find(texts, text, &sim::ShownText::text);
        std::set<uint32_t> colours;
        for (int y = shown.top; y < shown.bottom; ++y) {
            for (int x = shown.left; x < shown.right; ++x) colours.insert(machine.display.Pixel(x, y) & 0xFFFFFF);
        }
        return colours;
    };
    const auto band = [&](std::string_view text) { return machine.display.Pixel(40, machine.Locate(text).y); };
    Open({"Advanced"});
    machine.Press(Key::Home);
    const uint32_t plain = band("Onboard Devices");
    machine.MoveTo("SATA Configuration");
    machine.Settle();
    if (const char* folder = std::getenv("SCREENSHOTS")) machine.Screenshot(folder + std::string("/row_hovered.png"));
    EXPECT_TRUE(textColours("CPU Configuration").contains(kFocusCyan));
    EXPECT_FALSE(textColours("SATA Configuration").contains(kFocusCyan));
    EXPECT_NE(band("SATA Configuration"), band("CPU Configuration"));
    EXPECT_NE(band("SATA Configuration"), plain);
}

// The pointer lights a button's text and frame; only the focus fills it. Whichever of the two has the focus, the
// other one under the pointer does not look the same.
TEST_F(FormPagesTest, ButtonUnderThePointerIsNotFilledAsTheFocusedOne) {
    machine.Press(Key::F10);
    ASSERT_TRUE(machine.Shows("Cancel"));
    const sim::Point ok = machine.Locate("Ok"), cancel = machine.Locate("Cancel");
    const auto fill = [&](sim::Point centre) { return machine.display.Pixel(centre.x - 40, centre.y); };
    for (const sim::Point hovered : {ok, cancel}) {
        machine.MoveTo(hovered);
        machine.Settle();
        EXPECT_NE(fill(ok), fill(cancel));
    }
}

TEST_F(FormPagesTest, HelpFollowsTheFocus) {
    const auto help = [] {
        for (const sim::ShownText& shown : sim::GraphicalTexts()) {
            if (shown.left == 50 && shown.top > 590 && shown.top < 620) return shown.text;
        }
        return std::string();
    };
    Open({"Tuning"});
    const std::string first = help();
    EXPECT_NE(first, "");
    machine.Press(Key::Down);
    EXPECT_NE(help(), first);
    machine.Press(Key::Up);
    EXPECT_EQ(help(), first);
}

TEST_F(FormPagesTest, SwitchHidesARowAndItsSaveResetsCold) {
    Open({"Advanced", "Onboard Devices"});
    EXPECT_EQ(ValueOf("Serial Port Address"), "3F8");
    Toggle("Serial Port");
    EXPECT_FALSE(machine.Shows("Serial Port Address"));
    EXPECT_EQ(StoredDevices().serialPort, 1);

    Open({"Exit", "Save Changes & Exit", "Ok"});
    EXPECT_EQ(StoredDevices().serialPort, 0);
    EXPECT_EQ(machine.resetTypes, std::vector{EfiResetCold});
}

TEST_F(FormPagesTest, GreyedRowsTakeNeitherClicksNorTheFocus) {
    Open({"Advanced", "SATA Configuration"});
    Toggle("SATA Controller");
    machine.Click({560, machine.Locate("Hot Plug").y});
    machine.Press({Key::Down, Key::Down, Key::Enter});  // Still the first switch, which goes on again.
    machine.Press(Key::F10);
    EXPECT_TRUE(machine.Shows("You have not made any changes"));
}

TEST_F(FormPagesTest, NumberIsCheckedSnappedAndCommittedByAHotKey) {
    Open({"Tuning"});
    Choose("CPU Voltage Mode", "Offset");
    Enter("CPU Voltage Offset (mV)", "201");
    EXPECT_TRUE(machine.Shows("Invalid Input Range"));
    machine.Press(Key::Enter);
    EXPECT_EQ(ValueOf("CPU Voltage Offset (mV)"), "0");

    machine.Type("38");
    SaveAndReset();
    EXPECT_EQ(StoredClocks().coreOffsetMillivolts, 35);
}

TEST_F(FormPagesTest, ValueThatTheDriverRefusesIsTakenBack) {
    Open({"Tuning"});
    Choose("CPU Voltage Mode", "Manual");
    Enter("CPU Voltage Override (mV)", "1550");
    EXPECT_TRUE(machine.Shows("This voltage can damage the processor."));
    machine.Click("No");
    EXPECT_EQ(ValueOf("CPU Voltage Override (mV)"), "1200");

    Enter("CPU Voltage Override (mV)", "1550");
    machine.Click("Yes");
    SaveAndReset();
    EXPECT_EQ(StoredClocks().coreMillivolts, 1550);
}

TEST_F(FormPagesTest, StringIsKeptWhenItsRowIsLeft) {
    Open({"Tools", "Asset Tag"});
    machine.Type("A-1 b");
    machine.Press(Key::Up);
    SaveAndReset();
    EXPECT_EQ(std::u16string_view(StoredDevices().assetTag), u"A-1 b");
}

TEST_F(FormPagesTest, TimeRowsShowTheirOwnStorageAndTheClockRuns) {
    machine.rtc.Set(2024, 2, 29, 23, 59, 58);
    machine.RunFor(4s);
    EXPECT_EQ(ValueOf("System Date"), "03/01/2024");

    Open({"Advanced", "Power Management"});
    Toggle("Power On by Alarm");
    EXPECT_EQ(ValueOf("Alarm Time"), "07:00:00");
}

TEST_F(FormPagesTest, BootOrderIsChangedRowByRow) {
    Open({"Boot"});
    const std::string first = ValueOf("Boot Option #1");
    const std::string second = ValueOf("Boot Option #2");
    machine.Click("Boot Option #1");
    machine.Press(u'+');
    EXPECT_EQ(ValueOf("Boot Option #1"), second);
    EXPECT_EQ(ValueOf("Boot Option #2"), first);

    SaveAndReset();
    ASSERT_TRUE(machine.RunUntil([&] { return !machine.Booted().empty(); }));
    EXPECT_EQ(machine.Booted(), "Disk 2");
}

TEST_F(FormPagesTest, DeletedBootOptionLosesItsRows) {
    Open({"Boot"});
    const std::string first = ValueOf("Boot Option #1");
    machine.Click("Delete Boot Option");
    Toggle("Boot Option to Delete");
    machine.Press({Key::Down, Key::Enter});
    machine.Click("Ok");
    EXPECT_EQ(ValueOf("Boot Option to Delete"), "Select one");
    machine.Press(Key::Escape);
    EXPECT_TRUE(machine.Shows("Boot Option #1"));
    EXPECT_FALSE(machine.Shows(first));
}

TEST_F(FormPagesTest, BootOverrideBootsAtOnceUnlessAResetIsDue) {
    Open({"Boot"});
    machine.Press({Key::End, Key::Enter});
    EXPECT_EQ(machine.Booted(), "Disk 2");

    EnterSetup();
    Open({"Boot"});
    Toggle("Fast Boot");
    machine.Press({Key::End, Key::Enter});
    EXPECT_TRUE(machine.Shows("Save configuration and reset?"));
    EXPECT_EQ(machine.Booted(), "");
}

// The options stand in the order of the boot order's rows above them, not in the order in which they were found.
TEST_F(FormPagesTest, BootOverrideListsTheOptionsInTheBootOrder) {
    const sim::Bytes stored = machine.VariableBytes(u"BootOrder", EFI_GLOBAL_VARIABLE);
    ASSERT_GE(stored.size(), 2 * sizeof(uint16_t));
    sim::Bytes reversed;
    for (size_t i = stored.size(); i >= sizeof(uint16_t); i -= sizeof(uint16_t)) {
        reversed.insert(reversed.end(), stored.begin() + static_cast<ptrdiff_t>(i - 2),
                        stored.begin() + static_cast<ptrdiff_t>(i));
    }
    machine.nvram.Set(u"BootOrder", EFI_GLOBAL_VARIABLE, reversed);
    EnterSetup();
    Open({"Boot"});
    std::vector<std::string> inOrder;
    for (size_t row = 1; row <= reversed.size() / sizeof(uint16_t); ++row) {
        inOrder.push_back(ValueOf("Boot Option #" + std::to_string(row)));
    }
    machine.Press(Key::End);
    const int heading = machine.Locate("Boot Override").y;
    std::vector<std::string> listed;
    for (const sim::ShownText& shown : sim::GraphicalTexts()) {
        if (shown.top > heading && std::ranges::count(inOrder, shown.text) != 0) listed.push_back(shown.text);
    }
    EXPECT_EQ(listed, inOrder);
}

TEST_F(FormPagesTest, BootSettingsTakeEffectAtTheNextStart) {
    EXPECT_NE(machine.tables.FindAcpi("BGRT"), nullptr) << "the logo was not shown at first";
    Open({"Boot", "Boot Configuration"});
    Choose("Boot Logo Display", "Disabled");
    Enter("POST Delay Time", "5");
    Choose("Setup Mode", "YV Mode");
    SaveAndReset();

    const auto start = machine.Now();
    machine.PowerOn();
    EXPECT_EQ(machine.tables.FindAcpi("BGRT"), nullptr);
    ASSERT_TRUE(machine.RunUntil([&] { return !machine.Booted().empty(); }));
    EXPECT_NEAR((machine.Now() - start) / 1ms, 5'000, 500);

    machine.PowerOn();
    machine.Press(Key::Delete);
    ASSERT_TRUE(machine.WaitFor("Advanced Mode(F7)", 10s)) << machine.ScreenText();
}

TEST_F(FormPagesTest, LaunchThatFailsSaysSoOverTheSamePage) {
    machine.images.Refuse({}, EFI_LOAD_ERROR);
    Open({"Exit", "Launch EFI Shell"});
    EXPECT_TRUE(machine.Shows("WARNING"));
    machine.Press(Key::Enter);
    machine.Click("Discard Changes & Exit");
    EXPECT_TRUE(machine.Shows("Quit without saving?"));
}

TEST(NumberPromptTest, SubstitutesOneNumericDirectiveOnly) {
    const std::pair<std::u16string_view, std::u16string_view> cases[] = {
        {u"Boot Option #%d", u"Boot Option #10"},
        {u"Slot %04x of %d", u"Slot 000a of %d"},
        {u"%s is %d", u"%s is 10"},
        {u"100%", u"100%"},
        {u"%99999999d", u"%99999999d"},
    };
    for (const auto& [prompt, expected] : cases) EXPECT_EQ(NumberPrompt(prompt, 10), expected);
}

// A driver that publishes its forms while setup runs leaves the pages that were built as they are.
TEST_F(FormPagesTest, FormSetAddedLaterKeepsThePagesThatWereBuilt) {
    FormDriver driver;
    const ifr::Opcodes formSet = driver.FormSet(
        u"Test Driver", ifr::Form(1, driver.Text(u"First"), ifr::CheckBox({.id = 1, .prompt = driver.Text(u"Added")})));
    Open({"Tuning"});
    Open({"Monitor"});
    const auto tuningPage = [] {
        const PAGE_INFO& tuning = *FindPageByKey(kFormTuning);
        GUI_ITEM* formPage = FindFormPageNode(tuning.pageIndex);
        if (formPage) {
            for (const auto& row : FormRows(*formPage).children) {
                if (row->kind != ITEM_KIND_QUESTION_ROW) continue;
                const auto controls = PageControls(tuning.pageIndex);
                EXPECT_NE(std::ranges::find(controls, row->control), controls.end()) << "a row lost its question";
            }
        }
        return formPage;
    };
    GUI_ITEM* before = nullptr;
    machine.Call([&] { before = tuningPage(); });
    ASSERT_NE(before, nullptr);
    machine.Call([&] { driver.Publish(formSet); });
    machine.Settle();
    machine.Call([&] { EXPECT_EQ(tuningPage(), before); });
    Open({"Tuning"});
    EXPECT_TRUE(machine.Shows("CAS Latency (tCL)"));
}

TEST_F(FormPagesTest, AFormSetPublishedAgainAsItWasLeavesThePagesAlone) {
    FormDriver driver;
    const ifr::Opcodes formSet = driver.FormSet(
        u"Test Driver", ifr::Form(1, driver.Text(u"First"), ifr::CheckBox({.id = 1, .prompt = driver.Text(u"Added")})));
    machine.Call([&] { driver.Publish(formSet); });
    machine.Settle();
    GUI_ITEM* shown = nullptr;
    machine.Call([&] { shown = CurrentFormPage(); });
    ASSERT_NE(shown, nullptr);
    machine.Call([&] { driver.Update(formSet); });
    machine.Settle();
    machine.Call([&] { EXPECT_EQ(CurrentFormPage(), shown) << "the open form was built again"; });
    Open({"Advanced"});
    EXPECT_TRUE(machine.Shows("Test Driver"));
}

// As drivers do when their forms are opened, which setup's entry does, with the main form on the screen.
TEST_F(FormPagesTest, AFormSetUpdatedWhileAnotherFormIsOpenLeavesThatFormBuilt) {
    FormDriver driver;
    const auto formSet = [&](const char16_t* prompt) {
        return driver.FormSet(u"Test Driver", ifr::Form(1, driver.Text(u"First"),
                                                        ifr::CheckBox({.id = 1, .prompt = driver.Text(prompt)})));
    };
    machine.Call([&] { driver.Publish(formSet(u"Before")); });
    machine.Settle();
    // What a form page built anew would not have.
    machine.Call([] { CurrentFormPage()->own.text = u"as built first"; });
    const auto isFirstBuilt = [&] {
        return machine.Call([] { return CurrentFormPage()->own.text == u"as built first"; });
    };

    machine.Call([&] { driver.Update(formSet(u"After")); });
    machine.Settle();
    EXPECT_TRUE(isFirstBuilt());
    Choose("System Language", "Français");  // A row made from a template, which kept its copy.
    EXPECT_TRUE(machine.Shows("Langue du système"));
    Open({"Avancé", "Test Driver"});
    EXPECT_TRUE(machine.Shows("After"));

    // A form set that goes for good may take links from the open form, which is built again.
    Open({"Principal"});
    machine.Call([] { CurrentFormPage()->own.text = u"as built first"; });
    machine.Call([&] { driver.Remove(); });
    machine.Settle();
    EXPECT_FALSE(isFirstBuilt());
}

}  // namespace

namespace {

// As a driver updates one of its forms when its forms are opened: those that stayed as they were keep their rows.
TEST_F(FormPagesTest, AFormSetUpdatedInPlaceBuildsAgainOnlyTheFormsThatChanged) {
    FormDriver driver;
    const uint16_t title = driver.Text(u"First"), subTitle = driver.Text(u"Second");
    const uint16_t before = driver.Text(u"Before"), after = driver.Text(u"After"), kept = driver.Text(u"Kept");
    const auto formSet = [&](uint16_t firstPrompt, const ifr::Opcodes& secondForm) {
        return driver.FormSet(
            u"Test Driver",
            {ifr::Form(1, title, {ifr::Ref(2, subTitle), ifr::CheckBox({.id = 1, .prompt = firstPrompt})}),
             ifr::Form(2, subTitle, secondForm)});
    };
    // Each form set names its title with a string of its own: all of them are published first.
    const ifr::Opcodes second = ifr::CheckBox({.id = 2, .prompt = kept});
    const ifr::Opcodes published = formSet(before, second), firstChanged = formSet(after, second),
                       secondChanged = formSet(after, ifr::Numeric({.id = 2, .prompt = kept}));
    machine.Call([&] { driver.Publish(published); });
    machine.Settle();
    const auto formPage = [&](uint16_t formId) {
        return machine.Call([&] {
            const PAGE_INFO* page = FindPageByFormRef(formId, driver.guid);
            return page ? FindFormPageNode(page->pageIndex) : nullptr;
        });
    };
    // Only the forms, as a driver's update of a form leaves its strings.
    const auto updateForms = [&](const ifr::Opcodes& forms) {
        machine.Call([&] {
            machine.hii.Update(driver.hiiHandle,
                               sim::HiiPackageList(driver.guid, {sim::HiiPackage(EFI_HII_PACKAGE_FORMS, forms.bytes)}));
        });
        machine.Settle();
    };
    GUI_ITEM* const firstBefore = formPage(1);
    GUI_ITEM* const secondBefore = formPage(2);
    ASSERT_NE(firstBefore, nullptr);
    ASSERT_NE(secondBefore, nullptr);

    updateForms(firstChanged);
    EXPECT_NE(formPage(1), firstBefore);
    EXPECT_EQ(formPage(2), secondBefore);
    machine.Call([&] {
        const PAGE_INFO& page = *FindPageByFormRef(2, driver.guid);
        for (const auto& row : FormRows(*FindFormPageNode(page.pageIndex)).children) {
            if (row->kind != ITEM_KIND_QUESTION_ROW) continue;
            const auto controls = PageControls(page.pageIndex);
            EXPECT_NE(std::ranges::find(controls, row->control), controls.end()) << "a row lost its question";
        }
    });

    // A form whose questions differ is built anew.
    updateForms(secondChanged);
    EXPECT_NE(formPage(2), secondBefore);
    Open({"Advanced", "Test Driver"});
    EXPECT_TRUE(machine.Shows("After"));
    Open({"Second"});
    machine.Click("Kept");
    EXPECT_TRUE(machine.Shows("Kept"));
}

}  // namespace

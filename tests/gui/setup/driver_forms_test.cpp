// The forms of other drivers, which may hold anything and change while they are shown.
#include <algorithm>

#include "engine/boot/boot_ui_services.h"
#include "engine/core/conditions.h"
#include "engine/core/hii_protocols.h"
#include "engine/core/questions.h"
#include "engine/core/setup_tables.h"
#include "engine/core/variable_cache.h"
#include "gui/setup/popups/change_list.h"
#include "platform/runtime/byte_writer.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/special_control.h"
#include "platform/uefi/protocols/form_browser.h"
#include "tests/gui/setup/setup_test.h"
#include "tests/support/form_driver.h"

namespace {

using namespace ifr;

// Most tests publish one driver's form set, enter setup and then compare up to three places that
// can differ: the rows on the screen, setup's cache and the driver's own store.
class DriverFormsTest : public SetupTest {
protected:
    // The statements go on form 1, whose title is "First"; further forms follow it. Cached and
    // many of the tests look the page up by that form number, so it must stay 1.
    Opcodes FormSetWith(const Opcodes& statements, const Opcodes& moreForms = {}) {
        return driver.FormSet(u"Test Driver", {Form(1, driver.Text(u"First"), statements), moreForms});
    }
    // The opcodes are built at once and kept in the lambda, which publishes them later, while the
    // machine starts. What the driver shall hold at entry must be in driver.store before this
    // call; a value put there afterwards is a change that setup has not yet seen.
    void OpenFormWith(const Opcodes& statements, const Opcodes& moreForms = {}) {
        machine.BeforeBootManager([this, formSet = FormSetWith(statements, moreForms)] { driver.Publish(formSet); });
        EnterSetup();
        Open({"Advanced", "Test Driver"});
    }
    // The offset counts bytes in the driver's store. Questions of one test that leave it at 0
    // share their first byte, so each further question with a value of its own needs its own
    // offset.
    Question Named(const std::u16string& prompt, uint16_t id, uint16_t offset = 0, uint8_t flags = 0) {
        return {.id = id, .offset = offset, .flags = flags, .prompt = driver.Text(prompt)};
    }
    // Finds the store through question 1 of form 1, so a test that calls this needs such a
    // question. The bytes are those of the whole store from its start, not of the question alone,
    // and a shorter value is filled up with zeros to the size asked for.
    sim::Bytes Cached(size_t size) {
        sim::Bytes bytes = GetCachedVariable(FindQuestion(*FindPageOfForm(driver.guid, 1), 1)->variableIndex);
        bytes.resize(size);
        return bytes;
    }

    FormDriver driver;
};

TEST_F(DriverFormsTest, OneOfThatMatchesNoOptionGetsItsWholeDefault) {
    // Read as a little-endian 32-bit number the first four bytes are 0xAABBCCDD, which is neither
    // 1 nor 2. The default 2 must replace all four: writing one byte would leave 02 CC BB AA. The
    // fifth byte, 0x77, belongs to no question and must stay.
    driver.store = {0xDD, 0xCC, 0xBB, 0xAA, 0x77};
    OpenFormWith(OneOf(Named(u"Wide", 1), EFI_IFR_TYPE_NUM_SIZE_32,
                       {Option(driver.Text(u"One"), EFI_IFR_TYPE_NUM_SIZE_32, 1),
                        Option(driver.Text(u"Two"), EFI_IFR_TYPE_NUM_SIZE_32, 2, EFI_IFR_OPTION_DEFAULT)}));
    EXPECT_EQ(ValueOf("Wide"), "Two");
    EXPECT_EQ(Cached(5), (sim::Bytes{2, 0, 0, 0, 0x77}));
}

TEST_F(DriverFormsTest, FullStringEndsAtItsWidthAndExpressionsGetNoRow) {
    // The name is two characters wide and fills bytes 0 to 3, so no terminator follows it. The X
    // at offset 4 is the value of Next; a read that went on to the next zero character would give
    // "abX".
    driver.store = {'a', 0, 'b', 0, 'X', 0};
    OpenFormWith({String(Named(u"Name", 1), 2, NoSubmitIf(0, EqIdVal(2, 99))), Rule(1, Number(1)),
                  Numeric(Named(u"Next", 2, 4))});
    EXPECT_EQ(ValueOf("Name"), "ab");
    // If the condition inside the string question or the rule between the two questions took a
    // row, Next would stand lower than this.
    EXPECT_EQ(machine.Locate("Next").y - machine.Locate("Name").y, 36);
}

// The template is copied for each entry: its opcodes, and nothing past the end of the package that holds it.
TEST_F(DriverFormsTest, TemplateAtTheEndOfItsPackageIsRepeated) {
    // The board's count of the drivers that report their health, whose rows such a template repeats.
    constexpr EFI_GUID kHealthCountGuid = "2A6B91F4-C53E-47D8-90AC-7E14D8F2B659"_guid;
    // The count has a varstore of its own, so its question names kCountStore. The condition around
    // the link compares this question with kSpecialTemplate, which marks the link as a template.
    // That link is the last statement of the last form, so just the closing opcodes follow it in
    // the package.
    constexpr uint16_t kCountStore = 2, kCountQuestion = 50;
    driver.store[0] = 1;  // The driver answers for every varstore with these bytes: one entry.
    const Opcodes formSet =
        ifr::FormSet(driver.guid, driver.Text(u"Test Driver"),
                     {VarStore(driver.guid, "Store", static_cast<uint16_t>(driver.store.size())),
                      VarStore(kHealthCountGuid, "DrvHealthCount", sizeof(uint16_t), kCountStore),
                      Form(1, driver.Text(u"First"),
                           {Numeric({.id = kCountQuestion,
                                     .flags = EFI_IFR_FLAG_READ_ONLY,
                                     .prompt = driver.Text(u"Drivers"),
                                     .varStore = kCountStore}),
                            SuppressIf(EqIdVal(kCountQuestion, kSpecialTemplate), Ref(1, driver.Text(u"Template")))})});
    machine.BeforeBootManager([&] { driver.Publish(formSet); });
    EnterSetup();
    Open({"Advanced", "Test Driver"});
    // The one entry carries the name of a driver that reports its health, and the prompt of the
    // template itself must not appear as a row.
    EXPECT_TRUE(machine.Shows("Sensor Hub Driver"));
    EXPECT_FALSE(machine.Shows("Template"));
}

TEST_F(DriverFormsTest, FormsThatLinkToEachOtherHaveAPathThatEnds) {
    // Form 2 links to form 3 and form 3 back to form 2, so a walk from a form to the one that
    // links to it goes Second, Third, Second and so on without end. The path has to stop when a
    // form comes up again, which leaves Third\Second.
    OpenFormWith(Ref(2, driver.Text(u"Onwards")), {Form(2, driver.Text(u"Second"), Ref(driver.guid, 3, 0)),
                                                   Form(3, driver.Text(u"Third"), Ref(driver.guid, 2, 0))});
    machine.Click("Onwards");
    EXPECT_TRUE(machine.Shows("Third\\Second"));
}

TEST_F(DriverFormsTest, FormThatItsCallbackReplacesStaysOpenWithItsFocus) {
    const auto statements = [&](const std::u16string& prompt) {
        // The question that changes is the second row, at offset 0, and Above is the first, at
        // offset 1. A focus that fell back to the top would therefore show in the other byte.
        return Opcodes{CheckBox(Named(u"Above", 2, 1)), CheckBox(Named(prompt, 1, 0, EFI_IFR_FLAG_CALLBACK))};
    };
    int updates = 0;
    driver.onCallback = [&](FormDriver::Call& call) {
        // The driver is called for other actions too. Counting those would use up the first update
        // before the user has changed anything.
        if (call.action != EFI_BROWSER_ACTION_CHANGED) return EFI_SUCCESS;
        // The second time with one control more, which gives the form another page.
        driver.Update(++updates == 1 ? FormSetWith(statements(u"After"))
                                     : FormSetWith({statements(u"Last"), Subtitle(driver.Text(u"Added"))}));
        return EFI_SUCCESS;
    };
    OpenFormWith(statements(u"Before"));
    Toggle("Before");
    EXPECT_TRUE(machine.Shows("After"));
    EXPECT_EQ(Cached(2), (sim::Bytes{1, 0}));

    // Enter acts on the row that has the focus. If that is still the replaced check box, byte 0
    // goes from 1 back to 0 and the store reads {0, 0}; had the focus moved to Above, it would
    // read {1, 1}.
    machine.Press(Key::Enter);
    EXPECT_TRUE(machine.Shows("Added"));
    EXPECT_EQ(Cached(2), (sim::Bytes{0, 0}));
    EXPECT_TRUE(machine.Shows("Advanced\\Test Driver"));
}

// Drivers often rebuild a form as it is opened at entry. Setup takes that in before it builds its pages, so that the
// form is built when it is first shown, as any other driver's form: a subtitle's row reads its text as it is built.
TEST_F(DriverFormsTest, FormThatItsDriverRebuildsAsItIsOpenedIsBuiltWhenShown) {
    // The callback flag is needed although nobody changes this question: a driver is told that its
    // form opens through the questions that carry the flag.
    const Opcodes callback = CheckBox(Named(u"Choice", 1, 0, EFI_IFR_FLAG_CALLBACK));
    const uint16_t before = driver.Text(u"Before"), after = driver.Text(u"After");
    const Opcodes rebuilt = FormSetWith({Subtitle(after), callback});
    bool opened = false;
    driver.onCallback = [&](FormDriver::Call& call) {
        // The exchange limits the update to the first opening. It stands behind the test of the
        // action, so a call for another action does not use up the one chance.
        if (call.action == EFI_BROWSER_ACTION_FORM_OPEN && !std::exchange(opened, true)) driver.Update(rebuilt);
        return EFI_SUCCESS;
    };
    machine.BeforeBootManager([&, formSet = FormSetWith({Subtitle(before), callback})] { driver.Publish(formSet); });
    EnterSetup();
    // Counts how often the text was fetched from the string database. A subtitle has to fetch its
    // text to build its row, so the count tells whether the form was built, even if it was not on
    // the screen.
    const auto readsOf = [&](uint16_t text) { return machine.hii.readsOf[{driver.hiiHandle, text}]; };
    EXPECT_EQ(readsOf(before) + readsOf(after), 0u) << "a form was built that nobody has seen";
    Open({"Advanced", "Test Driver"});
    EXPECT_TRUE(machine.Shows("After"));
    EXPECT_FALSE(machine.Shows("Before"));
    // The old text was not read even once: the update was taken in before the first build, so the
    // outdated form was not built and thrown away.
    EXPECT_EQ(readsOf(before), 0u);
}

// As a driver that lists what a form of its own created on its first form, and closes that form.
TEST_F(DriverFormsTest, FormSetThatGrowsFromItsSecondFormKeepsItsLink) {
    // Both versions keep the link and the second form as they are; what was created is added
    // behind the link on the first form.
    const auto formSet = [&](const Opcodes& created) {
        return FormSetWith({Ref(2, driver.Text(u"Create")), created},
                           Form(2, driver.Text(u"Second"), Action(Named(u"Create Now", 1, 0, EFI_IFR_FLAG_CALLBACK))));
    };
    driver.onCallback = [&](FormDriver::Call& call) {
        if (call.action != EFI_BROWSER_ACTION_CHANGED) return EFI_SUCCESS;
        // The form set is replaced while its second form is open, and the request then closes that
        // form. Setup therefore has to return to a first form that is not the one the user came
        // from.
        driver.Update(formSet(CheckBox(Named(u"Created Disk", 2))));
        call.request = EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT;
        return EFI_SUCCESS;
    };
    FormDriver other(2);
    machine.BeforeBootManager([&] {
        driver.Publish(formSet({}));
        // Published after the first driver, so its link stands below. A link that was removed and
        // added again at the end would come after this one, which the comparison of the rows would
        // show.
        other.Publish(other.FormSet(u"Other Driver", Form(1, 0, {})));
    });
    EnterSetup();
    Open({"Advanced", "Test Driver", "Create", "Create Now"});
    EXPECT_TRUE(machine.Shows("Created Disk"));
    machine.Press(Key::Escape);
    EXPECT_TRUE(machine.Shows("CPU Configuration"));
    // The help line below the rows speaks of the link that has the focus.
    const auto rowTop = [](std::string_view prompt) {
        for (const sim::ShownText& shown : sim::GraphicalTexts()) {
            if (shown.text == prompt && shown.top < 580) return shown.top;
        }
        return 0;
    };
    // Checked on its own because rowTop gives 0 for a text it does not find, and 0 would also pass
    // the comparison below.
    EXPECT_GT(rowTop("Test Driver"), 0);
    EXPECT_LT(rowTop("Test Driver"), rowTop("Other Driver")) << "it kept its place";
    machine.Press(Key::Enter);
    EXPECT_TRUE(machine.Shows("Created Disk")) << "the focus is back on its link";
}

// Back on Advanced, from the driver's first form or from one below it, the focus is on the link that was opened, also
// when the driver's callback has changed its form set meanwhile.
TEST_F(DriverFormsTest, EscBackToAdvancedFocusesTheLinkThatWasOpened) {
    const auto formSet = [&](const std::u16string& prompt) {
        return FormSetWith({CheckBox(Named(prompt, 1, 0, EFI_IFR_FLAG_CALLBACK)), Ref(2, driver.Text(u"Deeper"))},
                           Form(2, driver.Text(u"Second"), {}));
    };
    driver.onCallback = [&](FormDriver::Call& call) {
        if (call.action == EFI_BROWSER_ACTION_CHANGED) driver.Update(formSet(u"Changed"));
        return EFI_SUCCESS;
    };
    FormDriver other(2);
    machine.BeforeBootManager([&] {
        driver.Publish(formSet(u"Switch"));
        other.Publish(other.FormSet(u"Other Driver", Form(1, other.Text(u"In the other"), {})));
    });
    EnterSetup();
    // The four rounds run in one session without a restart, so each starts from the form set and
    // the focus that the round before has left.
    for (const bool deeper : {false, true}) {
        for (const bool changed : {false, true}) {
            SCOPED_TRACE(testing::Message() << (deeper ? "deeper" : "first form") << (changed ? ", changed" : ""));
            Open({"Advanced", "Test Driver"});
            if (changed) {
                // The prompt is "Switch" until the first round with a change, the second of the
                // four. In the last round the form set is already the changed one, so its row is
                // called "Changed".
                Toggle(machine.Shows("Switch") ? "Switch" : "Changed");
                ASSERT_TRUE(machine.Shows("Changed"));
            }
            if (deeper) machine.Click("Deeper");
            // One Esc for each form that is open: two from the deeper one, one from the driver's
            // first form.
            machine.Press(Key::Escape, deeper ? 2 : 1);
            ASSERT_TRUE(machine.Shows("CPU Configuration"));
            machine.Press(Key::Enter);
            // "Deeper" stands on the first form of the test driver and not on that of the other
            // driver, so seeing it proves which link had the focus.
            EXPECT_TRUE(machine.Shows("Deeper"));
            machine.Press(Key::Escape);
        }
    }
}

TEST_F(DriverFormsTest, FormSetThatGoesAwayTakesItsPageAndItsLinkAndComesBack) {
    OpenFormWith(Password(Named(u"Secret", 1), 4));
    machine.Click("Secret");
    // The form set goes while the password popup of one of its questions is still open. The popup
    // has to stay usable, report that the password could not be set, and leave the user on
    // Advanced once the message is closed.
    machine.Call([&] { driver.Remove(); });
    machine.Type("ab\nab");
    machine.Click("Ok");
    EXPECT_TRUE(machine.Shows("Invalid Password"));
    machine.Click("Ok");
    EXPECT_TRUE(machine.Shows("CPU Configuration"));
    EXPECT_FALSE(machine.Shows("Test Driver"));

    machine.Call([&] { driver.Publish(FormSetWith(CheckBox(Named(u"Again", 1)))); });
    // Gives setup the time to take in the new form set. The path that follows starts at the
    // driver's link, as Advanced is still the open tab.
    machine.Settle();
    Open({"Test Driver"});
    EXPECT_TRUE(machine.Shows("Again"));
}

// What a driver changed before it asked is on its form as soon as the question has been answered.
TEST_F(DriverFormsTest, AnsweredMessageShowsWhatItsDriverChanged) {
    OpenFormWith({CheckBox(Named(u"Switch", 1)), SuppressIf(EqIdVal(1, 1), CheckBox(Named(u"Shown while off", 2, 1)))});
    ASSERT_TRUE(machine.Shows("Shown while off"));
    // A value the box does not give for Ok, so that the 0 below proves that the answer was
    // written.
    uint8_t answer = 99;
    // Started and not called, because the message box waits for the user: the click on Ok below
    // has to happen while this code is still running.
    machine.Start([&] {
        const uint8_t on = 1;
        // Writes to the cache and past the row, so no control has handled the change. The
        // condition on the second check box turns true here, and its row must be gone once the box
        // is closed.
        ASSERT_EQ(WriteQuestionValue(FindQuestion(*FindPageOfForm(driver.guid, 1), 1)->variableIndex, 0, 1, &on),
                  EFI_SUCCESS);
        gBootUiServices.ShowMessageBox(u"Title", u"Switched on", MSGBOX_TYPE_OK, &answer);
    });
    machine.Click("Ok");
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(machine.Shows("Shown while off"));
}

// The summary lists the processor vendor's settings, whose form set may come after setup has been entered.
TEST_F(DriverFormsTest, StoreAddedAfterEntryIsComparedWithItsFirstValues) {
    // Unlike most tests here, setup is entered before the driver publishes, so the store is not
    // among those that were read at entry.
    EnterSetup();
    // Set before the form set is built, as the opcodes and the later lookup must carry the same
    // guid.
    driver.guid = "B04535E3-3004-4946-9EB7-149428983053"_guid;
    driver.store[0] = 1;
    const Opcodes formSet =
        driver.FormSet(u"Processor", {Form(0x7000, driver.Text(u"First"), CheckBox(Named(u"Boost", 1)))});
    machine.Call([&] { driver.Publish(formSet); });
    machine.Settle();
    Open({"Advanced", "Processor"});
    Toggle("Boost");
    machine.Press(Key::F10);
    // The store held 1 when it was added and the toggle made it 0. The line can show "Enabled" as
    // the old value only if the first values were kept when the store arrived.
    EXPECT_TRUE(machine.Shows("Boost [Enabled]->[Disabled]"));
}

// Two cards of one kind publish forms that read alike: the summary names the card of each line by its device.
TEST_F(DriverFormsTest, SummaryNamesTheCardOfEachLine) {
    FormDriver second(2);
    const auto formSetOf = [](FormDriver& card) {
        return card.FormSet(u"Network Card",
                            {Form(1, card.Text(u"First"), Numeric({.id = 1, .prompt = card.Text(u"MTU")}))});
    };
    const Opcodes firstForms = formSetOf(driver), secondForms = formSetOf(second);
    machine.BeforeBootManager([&] {
        driver.Publish(firstForms);
        second.Publish(secondForms);
    });
    EnterSetup();
    // Changes the value in the cache, with the offset taken from the control, and gives back the
    // heading the summary should use for this card. The heading is built from the device path of
    // the handle, the one thing in it that differs between the cards.
    const auto edit = [this](const FormDriver& card, uint8_t value) {
        return machine.Call([&card, value] {
            const CONTROL_INFO& mtu = *FindQuestion(*FindPageOfForm(card.guid, 1), 1);
            WriteQuestionValue(mtu.variableIndex, GetVarStoreOffset(mtu), sizeof(value), &value);
            return u"Network Card (" + HandleDevicePathText(mtu.hiiHandle) + u")";
        });
    };
    const std::u16string firstCard = edit(driver, 40), secondCard = edit(second, 40);
    // With equal headings the comparison below could not tell whether each line stands under its
    // own card.
    EXPECT_NE(firstCard, secondCard);
    EXPECT_EQ(machine.Call(BuildChangeList),
              (std::vector<std::u16string>{firstCard, u"MTU [0]->[40]", secondCard, u"MTU [0]->[40]"}));
    machine.Press(Key::F10);
    EXPECT_TRUE(machine.Shows(sim::ToUtf8(secondCard)));
}

// Entering setup fills the defaults caches and the working cache from storage; a driver's store is asked for once,
// and both get its value.
TEST_F(DriverFormsTest, EntryAsksADriverForItsWholeStoreOnce) {
    // The driver's varstore "Store" of 16 bytes, asked for whole.
    constexpr std::string_view kWholeStore = "&NAME=00530074006f00720065&PATH=";
    // A request counts when it names the store and ends with offset 0 and width 10, which is
    // hexadecimal for 16 bytes. Reads of a single question have another width and are left out.
    const auto wholeStoreReads = [&] {
        return std::ranges::count_if(driver.requests, [&](const std::string& request) {
            return request.find(kWholeStore) != request.npos && request.ends_with("&OFFSET=0&WIDTH=10");
        });
    };
    driver.store = {0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC};
    machine.BeforeBootManager([&, formSet = FormSetWith(Numeric(Named(u"Count", 1)))] { driver.Publish(formSet); });
    machine.PowerOn();
    // Counted between the start of the machine and the entry into setup, so that reads made during
    // the start are not held against the entry. This is why the test does not use OpenFormWith.
    const auto before = wholeStoreReads();
    machine.Press(Key::Delete);
    ASSERT_TRUE(machine.WaitFor("Hardware Monitor", 10s)) << machine.ScreenText();
    EXPECT_EQ(wholeStoreReads() - before, 1);

    const uint32_t variableIndex = FindQuestion(*FindPageOfForm(driver.guid, 1), 1)->variableIndex;
    // Leaves out the first four bytes, as the question at offset 0 may have its own default there.
    // A value of another size gives an empty result, which cannot equal the twelve bytes expected.
    const auto untouchedPart = [](std::span<const uint8_t> value) {
        return value.size() == 16 ? sim::Bytes(value.begin() + 4, value.end()) : sim::Bytes{};
    };
    const sim::Bytes expected(driver.store.begin() + 4, driver.store.end());
    // One index serves all three caches. A cache that was skipped because the driver is asked once
    // would lack the bytes from 0x11 to 0xCC.
    EXPECT_EQ(untouchedPart(gVariableCache[variableIndex].Bytes()), expected);
    EXPECT_EQ(untouchedPart(gOptimizedDefaults[variableIndex].Bytes()), expected);
    EXPECT_EQ(untouchedPart(gFailSafeDefaults[variableIndex].Bytes()), expected);
}

TEST_F(DriverFormsTest, QuestionWithARefreshIntervalFollowsItsStore) {
    OpenFormWith(Numeric(Named(u"Count", 1), 0, Op(EFI_IFR_REFRESH_OP, {1})));
    // Changed behind setup's back after the form was opened with 0. The interval of the refresh
    // opcode is one second, so 1.5 seconds cover one refresh.
    driver.store[0] = 7;
    machine.RunFor(1500ms);
    EXPECT_EQ(ValueOf("Count"), "7");
}

TEST_F(DriverFormsTest, QuestionWithARefreshEventShowsItsNewValue) {
    OpenFormWith(Numeric(Named(u"Count", 1), 0, Op(EFI_IFR_REFRESH_ID_OP, ByteWriter().Guid(driver.guid).Take())));
    driver.store[0] = 7;
    // Here no interval is given: the opcode names an event group by its guid, and signalling that
    // group is what makes setup read the question again.
    machine.Call([&] { machine.events.SignalGroup(driver.guid); });
    machine.RunFor(1500ms);
    EXPECT_EQ(ValueOf("Count"), "7");
}

TEST_F(DriverFormsTest, EveryFormSetOfAPackageHasItsEntry) {
    FormDriver second(2);
    // The title is a text of the first driver although the form set has the guid of the second.
    // Both form sets are published by the first driver and take their texts from it; the second
    // driver lends its guid and is not published.
    const uint16_t title = driver.Text(u"Second Set");
    const Opcodes formSets = {FormSetWith(CheckBox(Named(u"In the first", 1))),
                              FormSet(second.guid, title, Form(1, 0, CheckBox(Named(u"In the second", 2))))};
    machine.BeforeBootManager([&] { driver.Publish(formSets); });
    EnterSetup();
    Open({"Advanced", "Second Set"});
    EXPECT_TRUE(machine.Shows("In the second"));
    machine.Press(Key::Escape);
    Open({"Test Driver"});
    EXPECT_TRUE(machine.Shows("In the first"));
}

// As the address of a network boot: Esc takes back what was typed, and only the next Esc leaves the form.
TEST_F(DriverFormsTest, EscInATextFieldTakesBackTheTypingAndKeepsTheForm) {
    driver.store = {'o', 0, 'l', 0, 'd', 0};
    OpenFormWith(String(Named(u"Address", 1, 0, EFI_IFR_FLAG_CALLBACK), 6));
    machine.Click("Address");
    // No Enter follows, so the text is still being typed when Esc comes. The first Esc ends the
    // typing and the form stays open.
    machine.Type("http://new");
    machine.Press(Key::Escape);
    EXPECT_TRUE(machine.Shows("Advanced\\Test Driver"));
    EXPECT_EQ(ValueOf("Address"), "old");

    machine.Press(Key::Escape);
    EXPECT_TRUE(machine.Shows("CPU Configuration"));
    // Opening and closing the form may call the driver as well, so the list need not be empty; it
    // must just hold no call about a change.
    for (const FormDriver::Call& call : driver.calls) {
        EXPECT_NE(call.action, EFI_BROWSER_ACTION_CHANGING);
        EXPECT_NE(call.action, EFI_BROWSER_ACTION_CHANGED);
    }
    EXPECT_EQ(Cached(6), (sim::Bytes{'o', 0, 'l', 0, 'd', 0}));
}

TEST_F(DriverFormsTest, NumberOutsideItsRangeIsRefusedWithABoxAndTheOldOneStays) {
    driver.store[0] = 7;
    OpenFormWith(Numeric(Named(u"Count", 1)));
    // One more than a byte can hold. Cut to eight bits it would be 0, so the 7 that is still shown
    // proves that the number was refused and not shortened.
    Enter("Count", "256");
    EXPECT_TRUE(machine.Shows("ERROR"));
    EXPECT_TRUE(machine.Shows("Invalid Input Range"));
    machine.Press(Key::Enter);
    EXPECT_EQ(ValueOf("Count"), "7");

    // Above 127, so the value must be treated as unsigned all the way to the store, where it is
    // 0xC8.
    Enter("Count", "200");
    Open({"Exit", "Save Changes", "Ok"});
    EXPECT_EQ(driver.store[0], 0xC8);
}

// The check's message is shown where the value was changed, the value is not taken, and the driver never hears of it.
TEST_F(DriverFormsTest, ValueThatFailsItsFormsCheckIsRefusedWithTheFormsMessage) {
    driver.store[0] = 3;
    OpenFormWith({Numeric(Named(u"Count", 1, 0, EFI_IFR_FLAG_CALLBACK), 0,
                          InconsistentIf(driver.Text(u"Seven is unlucky"), EqIdVal(1, 7))),
                  CheckBox(Named(u"Wanted", 2, 1))});
    // Drops the calls made while the form was opened, so that an empty list below means that the
    // driver was not told of the refused 7.
    driver.calls.clear();
    Enter("Count", "7");
    EXPECT_TRUE(machine.Shows("Inconsistency error"));
    EXPECT_TRUE(machine.Shows("Seven is unlucky"));
    machine.Press(Key::Enter);
    EXPECT_EQ(ValueOf("Count"), "3");
    EXPECT_EQ(Cached(1), (sim::Bytes{3}));
    EXPECT_TRUE(driver.calls.empty());

    // The same question with a value that passes, which shows that the driver does hear of changes
    // and that the empty list above was no accident.
    Enter("Count", "8");
    EXPECT_FALSE(machine.Shows("Seven is unlucky"));
    EXPECT_EQ(ValueOf("Count"), "8");
    EXPECT_FALSE(driver.calls.empty());
}

// A change on one form that makes another form's check of the same form set fail holds up the save.
TEST_F(DriverFormsTest, SaveIsRefusedWhileAnotherFormOfTheEditedFormSetFailsItsCheck) {
    driver.store = {3, 1};
    OpenFormWith(
        {Numeric(Named(u"Count", 1)), Ref(2, driver.Text(u"Limits"))},
        Form(2, driver.Text(u"Second"),
             Numeric(Named(u"Limit", 2, 1), 0, InconsistentIf(driver.Text(u"Seven is unlucky"), EqIdVal(1, 7)))));
    Enter("Count", "7");
    // The check belongs to the question on form 2, so the edit on form 1 is accepted without a
    // message. It is at the save that the checks of the whole form set matter.
    EXPECT_FALSE(machine.Shows("Seven is unlucky"));
    // Cleared so that the list shows what this save sends. The refused save must send nothing, not
    // even the values that pass their checks, and must not reset the machine.
    machine.routing.routed.clear();
    machine.Press(Key::F10);
    machine.Click("Ok");
    EXPECT_TRUE(machine.Shows("Seven is unlucky"));
    machine.Press(Key::Enter);
    EXPECT_TRUE(machine.routing.routed.empty());
    EXPECT_EQ(machine.Resets(), 0);

    Enter("Count", "8");
    machine.Press(Key::F10);
    machine.Click("Ok");
    EXPECT_FALSE(machine.Shows("Seven is unlucky"));
    EXPECT_EQ(machine.Resets(), 1);
    EXPECT_EQ(driver.store[0], 8);
}

TEST_F(DriverFormsTest, ResetButtonLoadsItsDefaultsIntoTheRowsOfItsForm) {
    constexpr uint16_t kDefaultId = 0x2000;
    const uint16_t prompt = driver.Text(u"Restore Factory Values");
    driver.store = {3, 0};
    // Count and Wanted have a default under the id of the button, 42 and 1. Other has one under id
    // 0, so its 9 must not be loaded and it stays 0, which gives the bytes {42, 1, 0}.
    OpenFormWith({Numeric(Named(u"Count", 1), 0, Default(kDefaultId, EFI_IFR_TYPE_NUM_SIZE_8, 42)),
                  CheckBox(Named(u"Wanted", 2, 1), 0, Default(kDefaultId, EFI_IFR_TYPE_BOOLEAN, 1)),
                  Numeric(Named(u"Other", 3, 2), 0, Default(0, EFI_IFR_TYPE_NUM_SIZE_8, 9)),
                  Op(EFI_IFR_RESET_BUTTON_OP, ByteWriter().U16(prompt).U16(0).U16(kDefaultId).Take())});
    EXPECT_EQ(ValueOf("Count"), "3");
    machine.Click("Restore Factory Values");
    EXPECT_EQ(ValueOf("Count"), "42");
    EXPECT_EQ(ValueOf("Other"), "0");
    EXPECT_EQ(Cached(3), (sim::Bytes{42, 1, 0}));
}

// As a driver's mode switch that it acts on at once, and whose value shows the pages that belong to the mode.
TEST_F(DriverFormsTest, ChoiceWithoutAVarStoreStaysAndShowsWhatDependsOnIt) {
    Question mode = Named(u"Mode", 1, 0, EFI_IFR_FLAG_CALLBACK);
    // Without a varstore there is nothing to read the choice back from, so setup itself has to
    // keep it after the callback and use it in the condition that hides the link.
    mode.varStore = 0;
    OpenFormWith({OneOf(mode, EFI_IFR_TYPE_NUM_SIZE_8,
                        {Option(driver.Text(u"Standard"), EFI_IFR_TYPE_NUM_SIZE_8, 0),
                         Option(driver.Text(u"Custom"), EFI_IFR_TYPE_NUM_SIZE_8, 1)}),
                  SuppressIf(EqIdVal(1, 0), Ref(2, driver.Text(u"Custom Options")))},
                 Form(2, driver.Text(u"Second"), {}));
    EXPECT_FALSE(machine.Shows("Custom Options"));
    Choose("Mode", "Custom");
    EXPECT_EQ(ValueOf("Mode"), "Custom");
    EXPECT_TRUE(machine.Shows("Custom Options"));
    EXPECT_EQ(driver.calls.back().action, EFI_BROWSER_ACTION_CHANGED);
    // The driver gets the value of the chosen option, 1 for Custom, and not its text.
    EXPECT_EQ(driver.calls.back().number, 1u);
}

TEST_F(DriverFormsTest, EditOfADriverThatKeepsNothingIsListedAndItsRefusalShown) {
    driver.store[0] = 3;
    OpenFormWith(Numeric(Named(u"Count", 1)));
    Enter("Count", "5");
    // Both failures begin after the edit, so the 3 was read properly at entry. The summary has to
    // take the old value from what setup kept, as the driver no longer gives it.
    driver.extractStatus = EFI_NOT_FOUND;
    driver.routeStatus = EFI_UNSUPPORTED;
    machine.Press(Key::F10);
    EXPECT_TRUE(machine.Shows("Count [3]->[5]"));
    machine.Click("Ok");
    EXPECT_TRUE(machine.Shows("The settings could not be saved."));
    machine.Click("Ok");
    // A save that failed must not reset the machine, and the edit stays on the form so that the
    // user can try again.
    EXPECT_EQ(machine.Resets(), 0);
    EXPECT_EQ(ValueOf("Count"), "5");
}

// A driver that fails to give its values: its questions offer no default in their place, and a save writes none over
// what it keeps.
TEST_F(DriverFormsTest, QuestionsOfADriverThatCannotBeReadAreGreyedAndNeverSaved) {
    driver.store = {1, 7};
    // Set before setup is entered, so that not one value of this store is read. Showing "Two" or 0
    // would pass off a default as the driver's setting.
    driver.extractStatus = EFI_UNSUPPORTED;
    OpenFormWith({OneOf(Named(u"Mode", 1), EFI_IFR_TYPE_NUM_SIZE_8,
                        {Option(driver.Text(u"One"), EFI_IFR_TYPE_NUM_SIZE_8, 1),
                         Option(driver.Text(u"Two"), EFI_IFR_TYPE_NUM_SIZE_8, 2, EFI_IFR_OPTION_DEFAULT)}),
                  Numeric(Named(u"Count", 2, 1))});
    const uint32_t page = *FindPageOfForm(driver.guid, 1);
    for (const uint16_t id : {1, 2}) EXPECT_EQ(GetControlConditionState(*FindQuestion(page, id)), COND_GRAYOUT) << id;
    EXPECT_NE(ValueOf("Mode"), "Two");
    EXPECT_NE(ValueOf("Count"), "0");

    Open({"Exit", "Save Changes", "Ok"});
    // The store that could not be read is left out of the save, so there is nothing for the driver
    // to refuse and no message appears.
    EXPECT_FALSE(machine.Shows("The settings could not be saved."));
    EXPECT_EQ(driver.store, (sim::Bytes{1, 7}));

    driver.extractStatus = EFI_SUCCESS;
    // Entering again makes setup read the store anew. The questions are then no longer grey and
    // show the 1 that the save left alone.
    EnterSetup();
    Open({"Advanced", "Test Driver"});
    EXPECT_EQ(GetControlConditionState(*FindQuestion(*FindPageOfForm(driver.guid, 1), 1)), COND_NONE);
    EXPECT_EQ(ValueOf("Mode"), "One");
}

// A driver that asks for its form to be applied while its store cannot be read: the store is not written from what
// was never read, and the user hears that the settings were not saved.
TEST_F(DriverFormsTest, FormThatCannotBeReadIsNotAppliedAndTheFailureIsShown) {
    driver.store = {1, 2, 3, 4};
    driver.onCallback = [&](FormDriver::Call& call) {
        if (call.action != EFI_BROWSER_ACTION_CHANGING) return EFI_SUCCESS;
        // The driver stops answering reads in the middle of the edit and asks for an apply in the
        // same call. The values in its store must stay as they are instead of being filled from a
        // failed read.
        driver.extractStatus = EFI_DEVICE_ERROR;
        call.request = EFI_BROWSER_ACTION_REQUEST_FORM_APPLY;
        return EFI_SUCCESS;
    };
    OpenFormWith(Numeric(Named(u"Count", 1, 0, EFI_IFR_FLAG_CALLBACK), EFI_IFR_TYPE_NUM_SIZE_8));
    Enter("Count", "9");
    EXPECT_EQ(driver.store, (sim::Bytes{1, 2, 3, 4}));
    EXPECT_TRUE(machine.Shows("The settings could not be saved."));
    machine.Click("Ok");
    EXPECT_TRUE(machine.Shows("Count"));
}

TEST_F(DriverFormsTest, DriverIsSentItsValuesOnlyWhenOneWasEdited) {
    OpenFormWith(CheckBox(Named(u"Wanted", 1)));
    const auto save = [&] {
        machine.routing.routed.clear();
        // Returns to Advanced at the end, where the driver's form is still open, so that its check
        // box can be toggled between two saves.
        Open({"Exit", "Save Changes", "Ok", "Advanced"});
        return machine.routing.routed.size();
    };
    // Each save also sends the board's own settings. This first save without an edit gives that
    // number, and the edited driver must add exactly one to it.
    const size_t boardOnly = save();
    Toggle("Wanted");
    EXPECT_EQ(save(), boardOnly + 1);
    EXPECT_EQ(driver.store[0], 1);
}

TEST_F(DriverFormsTest, ExitRequestOfACallbackLeavesTheForm) {
    driver.onCallback = [](FormDriver::Call& call) {
        call.request = EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT;
        return EFI_SUCCESS;
    };
    OpenFormWith(Action(Named(u"Leave", 1, 0, EFI_IFR_FLAG_CALLBACK)));
    // Back on Advanced at once: the request closes the form without another key.
    machine.Click("Leave");
    EXPECT_TRUE(machine.Shows("CPU Configuration"));
}

// As the network drivers' "Save Changes and Exit", which applies the browser's data of its form set and then asks
// for a submit: the user confirms, every edit reaches the driver and setup ends.
TEST_F(DriverFormsTest, SubmitRequestOfASaveActionSavesEveryEditAndLeavesSetup) {
    driver.store = {1, 0};
    std::string applied;
    driver.onCallback = [&](FormDriver::Call& call) {
        if (call.action != EFI_BROWSER_ACTION_CHANGED) return EFI_SUCCESS;
        // Taken inside the callback, before the submit is carried out, so it shows that an edit
        // not yet saved is already in the data the driver can ask for.
        applied = driver.BrowserData();
        call.request = EFI_BROWSER_ACTION_REQUEST_SUBMIT;
        return EFI_SUCCESS;
    };
    Question save = Named(u"Save and Leave", 2, 0, EFI_IFR_FLAG_CALLBACK);
    // The action has no value, so it must not be tied to the store; its offset 0 would otherwise
    // be that of Count.
    save.varStore = 0;
    OpenFormWith({Numeric(Named(u"Count", 1)), Action(save)});
    Enter("Count", "3");
    machine.Click("Save and Leave");
    // The two bytes 03 00 are written as one number with the highest digits first, hence 0003.
    EXPECT_EQ(applied, "OFFSET=0&WIDTH=2&VALUE=0003");
    EXPECT_TRUE(machine.Shows("Save configuration and exit?"));
    machine.Click("Ok");
    EXPECT_TRUE(machine.Finished());
    EXPECT_EQ(driver.store, (sim::Bytes{3, 0}));
}

TEST_F(DriverFormsTest, SendFormWithoutTheBoardsFormsOpensTheFirstTab) {
    machine.BeforeBootManager([this] { driver.Publish(FormSetWith(CheckBox(Named(u"Alone", 1)))); });
    machine.PowerOn();
    // SendForm does not return until the user leaves the form, so it is started and the test goes
    // on beside it.
    machine.Start([&] {
        auto* browser = LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>();
        browser->SendForm(browser, &driver.hiiHandle, 1, nullptr, 0, nullptr, nullptr);
    });
    ASSERT_TRUE(machine.WaitFor("Alone", 2s)) << machine.ScreenText();
    EXPECT_FALSE(machine.Shows("Tuning"));
    // Esc asks whether to leave and Enter confirms it, which lets SendForm return.
    machine.Press({Key::Escape, Key::Enter});
    EXPECT_TRUE(machine.Finished());
}

}  // namespace

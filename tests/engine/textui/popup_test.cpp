#include <algorithm>

#include "engine/boot/boot_flow.h"
#include "engine/boot/languages.h"
#include "engine/core/setup_records.h"
#include "engine/textui/drawing.h"
#include "engine/textui/input.h"
#include "engine/textui/popups/message_box.h"
#include "engine/textui/query_box.h"
#include "engine/textui/text_popups.h"
#include "engine/textui/title_strings.h"
#include "platform/runtime/scoped_event.h"
#include "resources/string_ids.h"
#include "tests/engine/textui/text_screen_fixture.h"

namespace {

constexpr uint8_t kUnwritten = 99;

std::vector<std::string> Rows(const std::string& screen) {
    std::vector<std::string> rows;
    for (size_t start = 0; start <= screen.size();) {
        const size_t end = std::min(screen.find('\n', start), screen.size());
        rows.push_back(screen.substr(start, end - start));
        start = end + 1;
    }
    return rows;
}

class PopupTest : public TextScreenTest {
protected:
    void SetUp() override {
        TextScreenTest::SetUp();
        DrawString(0, 15, std::u16string(100, u'.'), kPlainAttribute);
        Flush();
        screenBefore = console.Text();
    }

    void Show(std::function<EFI_STATUS()> popup) {
        button = kUnwritten;
        machine.Start([this, popup] { status_ = popup(); });
    }

    EFI_STATUS Result() const { return machine.Finished() ? status_ : EFI_NOT_STARTED; }

    void ShowBox(uint8_t type, std::vector<EFI_STRING_ID> options = {}, std::vector<POPUP_HOT_KEY> hotKeys = {}) {
        Show([=, this] {
            return TextShowMessageBoxEx(u"T", u"What shall be done next?", nullptr, 0, type, options.data(),
                                        options.size(), hotKeys.data(), hotKeys.size(), &button, &key);
        });
    }

    POPUP_MENU_ITEM& AddItem(std::u16string_view text, uint8_t state = POPUP_ITEM_NORMAL, uint16_t scanCode = 0) {
        return items.emplace_back(POPUP_MENU_ITEM{
            text.empty() ? POPUP_ITEM_ID_SEPARATOR : NewString(text), 0, {scanCode, 0, 0}, nullptr, nullptr, state});
    }

    void ShowMenu(uint16_t start = 0) {
        choice = start;
        Show([this] {
            return TextShowPopupMenu(nullptr, NewString(u"Menu"), NewString(u"Help"), items.data(),
                                     static_cast<uint16_t>(items.size()), &choice);
        });
    }

    void ShowEntry(std::vector<ENTRY_FIELD> fields, ENTRY_VALIDATOR validator = nullptr) {
        Show([=]() mutable {
            return TextShowEntryPopup(gSetupHiiHandle, NewString(u"Log in"), fields.data(),
                                      static_cast<uint16_t>(fields.size()), validator);
        });
    }

    std::string screenBefore;
    uint8_t button = kUnwritten;
    POPUP_HOT_KEY key{};
    std::vector<POPUP_MENU_ITEM> items;
    uint16_t choice = 0;

private:
    EFI_STATUS status_ = EFI_NOT_STARTED;
};

TEST_F(PopupTest, MessageBoxIsCentredAndReportsItsButton) {
    const auto ask = [&] { Show([&] { return TextShowMessageBox(u"T", u"Proceed?", MSGBOX_TYPE_YES_NO, &button); }); };
    ask();
    EXPECT_EQ(console.At(44, 12).character, u'┌');
    EXPECT_EQ(console.At(55, 18).character, u'┘');
    EXPECT_EQ(console.Find("Yes"), (Position{46, 17}));
    EXPECT_EQ(console.Find("No"), (Position{50, 17}));
    machine.Press(Key::Enter);
    EXPECT_EQ(button, 0);

    ask();
    machine.Press({Key::Right, Key::Right});
    EXPECT_EQ(AttributeOf("No"), kHighlightAttribute);
    machine.Press(Key::Enter);
    EXPECT_EQ(button, 1);

    ask();
    machine.Press(Key::Escape);
    EXPECT_EQ(button, 1);
    EXPECT_EQ(Result(), EFI_SUCCESS);
}

TEST_F(PopupTest, EndlessMessageKeepsItsButtonOnScreenEvenAtARaisedLevel) {
    const size_t events = machine.events.OpenEvents();
    Show([&] {
        const ScopedTpl raised(TPL_CALLBACK);
        return TextShowMessageBox(u"T", std::u16string(5000, u'x').c_str(), MSGBOX_TYPE_OK, &button);
    });
    EXPECT_EQ(console.Find("┌")->row, 0u);
    EXPECT_TRUE(machine.Shows("Ok"));
    machine.Press(Key::Enter);
    EXPECT_EQ(Result(), EFI_SUCCESS);
    EXPECT_EQ(machine.events.OpenEvents(), events);
}

TEST_F(PopupTest, BoxOverThePostScreenAppearsEveryTime) {
    gPostState = POST_STATE_TEXT_SCREEN;
    for (int round = 0; round < 2; ++round) {
        Show([&] {
            return LocateProtocol<BootUiServicesProtocol>()->ShowMessageBox(u"T", u"Twice", MSGBOX_TYPE_OK, &button);
        });
        EXPECT_TRUE(machine.Shows("Twice"));
        machine.Press(Key::Enter);
        EXPECT_FALSE(machine.Shows("Twice"));
    }
}

TEST_F(PopupTest, OptionBoxTakesOneToFourOptions) {
    ShowBox(MSGBOX_TYPE_OPTIONS, {STR_OK, STR_CANCEL, STR_YES});
    EXPECT_TRUE(machine.Shows("Cancel"));
    machine.Press(Key::Right, 5);
    machine.Press(Key::Enter);
    EXPECT_EQ(button, 2);

    ShowBox(MSGBOX_TYPE_OPTIONS, std::vector<EFI_STRING_ID>(5, STR_OK));
    EXPECT_EQ(Result(), EFI_UNSUPPORTED);
    ShowBox(MSGBOX_TYPE_OPTIONS);
    EXPECT_EQ(Result(), EFI_INVALID_PARAMETER);
    EXPECT_EQ(TextShowMessageBox(u"T", u"M", MSGBOX_TYPE_OPTIONS, &button), EFI_INVALID_PARAMETER);
}

TEST_F(PopupTest, ABoxWithoutMemoryIsAnError) {
    machine.pool.FailSize(sizeof(UI_MESSAGE_BOX));
    ShowBox(MSGBOX_TYPE_OK);
    EXPECT_EQ(Result(), EFI_OUT_OF_RESOURCES);
    EFI_EVENT timer = nullptr;
    EXPECT_EQ(TextShowInfoBox(u"T", u"Hello", 3, &timer), EFI_OUT_OF_RESOURCES);
    EXPECT_EQ(console.Text(), screenBefore);
}

TEST_F(PopupTest, OnlyHotKeysEndABoxThatHasThem) {
    for (const Key hotKey : {Key::F5, Key::Escape}) {
        ShowBox(MSGBOX_TYPE_NONE, {}, {{SCAN_UP, 0, 0}, {SCAN_F5, 0, 0}, {SCAN_ESC, 0, 0}});
        machine.RunFor(1s);
        machine.Press({u'x', Key::F5.WithControl()});
        EXPECT_FALSE(machine.Finished());
        machine.Press(hotKey);
        EXPECT_EQ(Result(), EFI_SUCCESS);
        EXPECT_EQ(key.scanCode, hotKey.scanCode);
        EXPECT_EQ(button, kUnwritten);
    }
    ShowBox(MSGBOX_TYPE_NONE);
    machine.Press(u'x');
    EXPECT_EQ(Result(), EFI_SUCCESS);
}

TEST_F(PopupTest, ProgressBoxFillsItsBarAndPassesKeysOn) {
    gPostState = POST_STATE_SETUP_RUNNING;
    void* box = nullptr;
    const std::u16string legend = u"Please wait";
    const auto send = [&](uint8_t action, const char16_t* text, size_t percent) {
        return machine.Call(
            [&] { return TextShowProgressBox(action, u"T", text, legend.c_str(), percent, &box, &key); });
    };
    ASSERT_EQ(send(PROGRESS_BOX_OPEN, u"Eighteen letters..", 0), EFI_SUCCESS);
    send(PROGRESS_BOX_UPDATE, nullptr, 50);
    EXPECT_TRUE(machine.Shows("│██████████          │"));
    EXPECT_TRUE(machine.Shows("50%"));
    EXPECT_TRUE(machine.Shows("Please wait"));

    machine.keyboard.Queue(u'q');
    send(PROGRESS_BOX_UPDATE, u"Done", 250);
    EXPECT_TRUE(machine.Shows("100%"));
    EXPECT_FALSE(machine.Shows("letters"));
    EXPECT_EQ(key.character, u'q');

    send(PROGRESS_BOX_CLOSE, nullptr, 0);
    EXPECT_EQ(console.Text(), screenBefore);
    EXPECT_EQ(legend, u"Please wait");
}

TEST_F(PopupTest, AProgressBoxHandleIsCheckedBeforeUse) {
    void* box = nullptr;
    const auto send = [&](uint8_t action, void* handle) {
        box = handle;
        return machine.Call([&] { return TextShowProgressBox(action, u"T", u"M", nullptr, 10, &box, &key); });
    };
    ASSERT_EQ(send(PROGRESS_BOX_OPEN, nullptr), EFI_SUCCESS);
    void* const opened = box;
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(send(PROGRESS_BOX_UPDATE, opened), EFI_SUCCESS);
    EXPECT_EQ(send(PROGRESS_BOX_CLOSE, opened), EFI_SUCCESS);
    EXPECT_EQ(box, nullptr);

    uint64_t foreign[64] = {};
    for (void* stale : {opened, static_cast<void*>(foreign)}) {
        EXPECT_EQ(send(PROGRESS_BOX_UPDATE, stale), EFI_INVALID_PARAMETER);
        EXPECT_EQ(send(PROGRESS_BOX_CLOSE, stale), EFI_INVALID_PARAMETER);
    }
    EXPECT_EQ(send(PROGRESS_BOX_UPDATE, nullptr), EFI_UNSUPPORTED);
    EXPECT_EQ(send(PROGRESS_BOX_CLOSE, nullptr), EFI_SUCCESS);
}

// The timer that takes an info box down flushes too; a flush has to be over before it can run.
TEST_F(PopupTest, AFlushIsNeverInterruptedByATimer) {
    static std::vector<EFI_TPL> levels;
    static decltype(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL::OutputString) write = nullptr;
    levels.clear();
    write = std::exchange(gST->ConOut->OutputString, [](EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* self, const char16_t* text) {
        const EFI_TPL level = gBS->RaiseTPL(TPL_HIGH_LEVEL);
        gBS->RestoreTPL(level);
        levels.push_back(level);
        return write(self, text);
    });
    EFI_EVENT timer = nullptr;
    ASSERT_EQ(TextShowInfoBox(u"T", u"Hello", 3, &timer), EFI_SUCCESS);
    gST->ConOut->OutputString = write;
    ASSERT_FALSE(levels.empty());
    EXPECT_TRUE(std::ranges::all_of(levels, [](EFI_TPL level) { return level >= TPL_CALLBACK; }));
}

TEST_F(PopupTest, InfoBoxTakesItselfDown) {
    gPostState = POST_STATE_SETUP_RUNNING;
    EFI_EVENT timer = nullptr;
    ASSERT_EQ(TextShowInfoBox(u"T", u"Hello", 3, &timer), EFI_SUCCESS);
    gBS->Stall(2'900'000);
    EXPECT_TRUE(machine.Shows("Hello"));
    gBS->Stall(200'000);
    EXPECT_EQ(console.Text(), screenBefore);
}

// What another driver draws while the box is up stays when the box goes.
TEST_F(PopupTest, InfoBoxGivesBackOnlyWhatItCovered) {
    gPostState = POST_STATE_SETUP_RUNNING;
    EFI_EVENT timer = nullptr;
    ASSERT_EQ(TextShowInfoBox(u"T", u"Hello", 3, &timer), EFI_SUCCESS);
    DrawString(0, 2, u"Drawn meanwhile", kPlainAttribute);
    AddDirtyRow(2);
    FlushScreen();
    gBS->Stall(3'100'000);
    EXPECT_FALSE(machine.Shows("Hello"));
    std::vector<std::string> expected = Rows(screenBefore);
    expected[2].replace(0, std::min<size_t>(15, expected[2].size()), "Drawn meanwhile");
    EXPECT_EQ(Rows(console.Text()), expected);
}

// Texts, legends and items from another driver may be of any size; where memory is short for them the popup is not
// shown, the caller hears why, and the machine goes on.
TEST_F(PopupTest, TextsTooLargeForMemoryAreRefusedWithoutHalting) {
    const std::u16string huge(size_t{1} << 20, u'x');
    std::vector<POPUP_MENU_ITEM> manyItems(0xFFFF, POPUP_MENU_ITEM{STR_OK, 0, {}, nullptr, nullptr, 0});
    EFI_EVENT timer = nullptr;
    void* progress = nullptr;
    auto* services = LocateProtocol<BootUiServicesProtocol>();
    const std::function<EFI_STATUS()> popups[] = {
        [&] { return services->ShowMessageBox(u"T", huge.c_str(), MSGBOX_TYPE_OK, &button); },
        [&] { return services->ShowMessageBox(huge.c_str(), u"M", MSGBOX_TYPE_OK, &button); },
        [&] {
            return TextShowMessageBoxEx(u"T", u"M", huge.c_str(), 0, MSGBOX_TYPE_NONE, nullptr, 0, nullptr, 0, &button,
                                        &key);
        },
        [&] { return TextShowInfoBox(u"T", huge.c_str(), 3, &timer); },
        [&] { return TextShowProgressBox(PROGRESS_BOX_OPEN, u"T", huge.c_str(), nullptr, 0, &progress, &key); },
        [&] {
            uint16_t selection = 0;
            return TextShowPopupMenu(nullptr, STR_OK, STR_OK, manyItems.data(), 0xFFFF, &selection);
        },
    };
    machine.pool.FailLargerThan(64 * 1024);
    for (size_t i = 0; i < std::size(popups); ++i) {
        Show(popups[i]);
        EXPECT_EQ(Result(), EFI_OUT_OF_RESOURCES) << "popup " << i;
        EXPECT_FALSE(machine.IsHalted()) << "popup " << i;
        EXPECT_EQ(console.Text(), screenBefore) << "popup " << i;
    }
}

TEST_F(PopupTest, ProgressTextsStandUnderTheirOwnIdsAndAShortageKeepsThem) {
    void* box = nullptr;
    const auto send = [&](uint8_t action, const char16_t* text) {
        return machine.Call([&] { return TextShowProgressBox(action, u"Flashing", text, nullptr, 10, &box, &key); });
    };
    ASSERT_EQ(send(PROGRESS_BOX_OPEN, u"Erasing"), EFI_SUCCESS);
    for (const std::u16string_view language : {u"en-US", u"fr-FR", u"ja-JP"}) {
        EXPECT_EQ(HiiGetString(gSetupHiiHandle, 118, language), u"Flashing");
        EXPECT_EQ(HiiGetString(gSetupHiiHandle, 119, language), u"Erasing");
    }
    machine.pool.FailLargerThan(64 * 1024);
    EXPECT_EQ(send(PROGRESS_BOX_UPDATE, std::u16string(size_t{1} << 20, u'x').c_str()), EFI_OUT_OF_RESOURCES);
    EXPECT_FALSE(machine.IsHalted());
    EXPECT_TRUE(machine.Shows("Erasing"));
    EXPECT_EQ(HiiGetString(gSetupHiiHandle, 119, u"en-US"), u"Erasing");
    machine.pool.StopFailing();
    EXPECT_EQ(send(PROGRESS_BOX_UPDATE, u"Writing"), EFI_SUCCESS);
    EXPECT_TRUE(machine.Shows("Writing"));
    EXPECT_EQ(send(PROGRESS_BOX_CLOSE, nullptr), EFI_SUCCESS);
}

TEST_F(PopupTest, MenuSkipsSeparatorsAndGreyedItems) {
    AddItem(u"A");
    AddItem(u"");
    AddItem(u"B", POPUP_ITEM_GREYED);
    AddItem(u"C");
    ShowMenu();
    EXPECT_TRUE(machine.Shows("Menu"));
    EXPECT_TRUE(machine.Shows("Help"));
    machine.Press({Key::Down, Key::Enter});
    EXPECT_EQ(Result(), EFI_SUCCESS);
    EXPECT_EQ(choice, 3);
    EXPECT_EQ(console.Text(), screenBefore);

    ShowMenu(500);
    machine.Press({Key::Up, Key::Escape});
    EXPECT_EQ(Result(), EFI_ABORTED);
    EXPECT_EQ(choice, 3);

    items[0].state = items[3].state = POPUP_ITEM_GREYED;
    ShowMenu(1);
    machine.Press({Key::Enter, Key::Down, Key::Enter});
    EXPECT_FALSE(machine.Finished());
}

TEST_F(PopupTest, LongMenuScrolls) {
    for (int i = 1; i <= 30; ++i) AddItem(sim::ToUtf16("Item " + std::to_string(i) + "."));
    ShowMenu(18);
    EXPECT_EQ(console.Find("▲")->row, 6u);
    EXPECT_EQ(console.Find("▼")->row, 24u);
    EXPECT_TRUE(machine.Shows("Item 1."));
    EXPECT_FALSE(machine.Shows("Item 20."));
    machine.Press(Key::Down);
    EXPECT_FALSE(machine.Shows("Item 1."));
    EXPECT_EQ(AttributeOf("Item 20."), kHighlightAttribute);
}

TEST_F(PopupTest, HiddenItemsAnswerToTheirKeys) {
    // F5 greys out the item that is selected.
    POPUP_MENU_ITEM& hidden = AddItem(u"Hidden", POPUP_ITEM_HIDDEN, SCAN_F5);
    hidden.context = &items;
    hidden.callback = [](void* all, void*, uint16_t*) {
        (*static_cast<std::vector<POPUP_MENU_ITEM>*>(all))[2].state = POPUP_ITEM_GREYED;
    };
    AddItem(u"Leave", POPUP_ITEM_EXIT_KEY, SCAN_F10);
    ShowMenu();
    EXPECT_EQ(Result(), EFI_UNSUPPORTED);

    for (const auto* text : {u"First", u"Second", u"Third"}) AddItem(text);
    ShowMenu(2);
    EXPECT_EQ(AttributeOf("First"), kHighlightAttribute);
    machine.Press({Key::F5, Key::Escape});
    EXPECT_EQ(AttributeOf("Second"), kHighlightAttribute);
    machine.Press(Key::F10);
    EXPECT_EQ(Result(), EFI_ABORTED);
    EXPECT_EQ(choice, 3);
}

TEST_F(PopupTest, EntryFieldsFilterMaskAndLimitWhatIsTyped) {
    char16_t number[4] = u"";
    char16_t secret[9] = u"";
    const std::vector<ENTRY_FIELD> fields = {{NewString(u"Number"), 3, ENTRY_KIND_DIGITS, false, number},
                                             {NewString(u"Secret"), 8, 0, true, secret}};
    ShowEntry(fields);
    machine.Type("a7!1\npw");
    EXPECT_TRUE(machine.Shows("Number  [71 ]"));
    EXPECT_TRUE(machine.Shows("Secret  [**      ]"));
    machine.Press(Key::Enter);
    EXPECT_EQ(Result(), EFI_SUCCESS);
    EXPECT_EQ(std::u16string(number) + secret, u"71pw");
    EXPECT_EQ(console.Text(), screenBefore);

    ShowEntry(fields);
    machine.Type("\b2345");
    EXPECT_TRUE(machine.Shows("[723]"));
    machine.Press(Key::Escape);
    EXPECT_EQ(Result(), EFI_ABORTED);
    EXPECT_EQ(std::u16string(number), u"71");

    ShowEntry({{NewString(u"Address"), 8, ENTRY_KIND_VALIDATED, false, secret}},
              [](uint16_t, char16_t character, const char16_t* text) {
                  return !std::u16string_view(text).ends_with(character);
              });
    machine.Type("w..a\n");
    EXPECT_EQ(std::u16string(secret), u"pw.a");
}

TEST_F(PopupTest, SecretTypedOverIsWipedOnEveryWayOut) {
    const std::u16string secret = u"OldSecret";
    machine.pool.WatchFor(secret);
    for (const auto& [leave, name] : {std::pair{Key::Escape, "Escape"}, {Key::Enter, "Enter"}}) {
        std::u16string text = secret;
        text.resize(16);
        ShowEntry({{NewString(u"Secret"), 12, 0, true, text.data()}});
        machine.Type("x");
        machine.Press(leave);
        EXPECT_TRUE(machine.Finished());
        EXPECT_FALSE(machine.pool.SecretWasFreed()) << name;
    }
}

TEST_F(PopupTest, QueryBoxBringsItsOwnInputAndTakesItAway) {
    ASSERT_EQ(gTextInput, nullptr);
    Show([this] {
        button = ShowQueryBox({0, STR_WARNING, kOwnStringsHandle, STR_CLEAR_OLD_PASSWORD}, MSGBOX_TYPE_YES_NO);
        return EFI_SUCCESS;
    });
    EXPECT_TRUE(machine.Shows("Clear Old Password"));
    EXPECT_NE(gTextInput, nullptr);
    machine.Press({Key::Right, Key::Enter});
    EXPECT_EQ(button, 1);
    EXPECT_EQ(gTextInput, nullptr);
}

TEST_F(PopupTest, NewAndTitleStringsReachEveryLanguage) {
    InitLanguages();
    // One that the package lacks must not keep the text from those after it.
    gLanguages.insert(gLanguages.begin() + 1, SetupLanguage{"xx-XX", u"xx-XX", u"Nowhere", 0});
    const EFI_STRING_ID id = NewStringAllLanguages(gSetupHiiHandle, u"New");
    UpdateSetupTitleStrings();
    ASSERT_FALSE(gLanguages.empty());
    for (const SetupLanguage& language : gLanguages) {
        EXPECT_EQ(HiiGetString(gSetupHiiHandle, id, language.wideCode), u"New");
        EXPECT_NE(HiiGetString(gSetupHiiHandle, STR_SETUP_TITLE, language.wideCode)->find(u"2019"),
                  std::u16string::npos);
    }
}

}  // namespace

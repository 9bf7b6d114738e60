#include "engine/textui/text_layout.h"
#include "platform/uefi/private/setup_variable.h"
#include "resources/string_ids.h"
#include "tests/engine/textui/browser_fixture.h"

namespace {

TEST_F(BrowserTest, LongPageScrollsAndGoesRound) {
    for (int i = 1; i <= 30; ++i) forms.Numeric<uint8_t>("Row " + std::to_string(i) + ".", 0, 9);
    Open();
    EXPECT_EQ(console.Find("▲"), (Position{65, 3}));
    EXPECT_EQ(console.Find("▼"), (Position{65, 27}));
    // 25 of 30 rows in view: a thumb of 20 cells below the arrow.
    EXPECT_EQ(console.At(65, 4).character, u'█');
    EXPECT_EQ(console.At(65, 23).character, u'█');
    EXPECT_EQ(console.At(65, 24).character, u'░');
    EXPECT_TRUE(machine.Shows("About Row 1."));
    EXPECT_FALSE(machine.Shows("Row 26."));

    machine.Press(Key::End);
    EXPECT_EQ(SelectedPrompt(), "Row 30.");
    EXPECT_EQ(console.Find("Row 6."), (Position{3, 3}));
    EXPECT_EQ(console.At(65, 26).character, u'█');
    machine.Press(Key::Down);
    EXPECT_EQ(SelectedPrompt(), "Row 1.");
    machine.Press({Key::Up, Key::PageUp});
    EXPECT_EQ(SelectedPrompt(), "Row 1.");
    machine.Press(Key::Down, 25);
    EXPECT_TRUE(console.Row(27).starts_with("   Row 26."));
}

TEST_F(BrowserTest, ControlTallerThanTheFrameFitsOnItsOwn) {
    forms.Numeric<uint8_t>("First", 0, 9);
    forms.Numeric<uint8_t>(std::string(2000, 'x'), 0, 9);
    forms.Numeric<uint8_t>("Last", 0, 9);
    Open();
    machine.Press(Key::End);
    EXPECT_EQ(SelectedPrompt(), "Last");
    machine.Press(Key::PageUp);
    EXPECT_EQ(SelectedPrompt().size(), 2000u);
    EXPECT_TRUE(machine.Shows("Version"));
    machine.Press(Key::Home);
    EXPECT_EQ(SelectedPrompt(), "First");
}

TEST_F(BrowserTest, EscapeRetracesTheLinksThatWereFollowed) {
    forms.Link("To 2", 2);
    forms.Link("To 3", 3);
    forms.NextForm(2);
    forms.Link("On to 3", 3);
    forms.NextForm(3);
    forms.Link("On to 4", 4);
    forms.NextForm(4);
    Open();
    machine.Press(Key::Enter, 3);
    for (const auto* title : {"Form 4", "Form 3", "Form 2"}) {
        EXPECT_EQ(PageTitle(), title);
        machine.Press(Key::Escape);
    }
    EXPECT_EQ(PageTitle(), "Form 1");
}

TEST_F(BrowserTest, LinkThatIsRefusedOrLeadsNowhereStays) {
    forms.Link("Guarded", 2, EFI_IFR_FLAG_CALLBACK);
    forms.Link("Nowhere", 77);
    const uint16_t unresolved = forms.Link("Without destination", 2);
    forms.NextForm(2);
    beforePages = [&] {
        FindQuestion(*FindPageOfForm(TestForms::kGuid, 1), unresolved)->destinationPageIndex = kNoPage;
    };
    Open();
    callbackAnswer = EFI_ACCESS_DENIED;
    machine.Press({Key::Enter, Key::Down, Key::Enter, Key::Down, Key::Enter});
    EXPECT_EQ(PageTitle(), "Form 1");
    EXPECT_EQ(SelectedPrompt(), "Without destination");
    machine.Press(Key::Escape);
    EXPECT_TRUE(machine.Shows("Exit Without Saving"));
    machine.Press(Key::Escape);

    callbackAnswer = EFI_SUCCESS;
    machine.Press({Key::Home, Key::Enter});
    EXPECT_EQ(PageTitle(), "Form 2");
}

TEST_F(BrowserTest, PagesFollowFormSetsThatChangeOrGo) {
    forms.Numeric<uint8_t>("Old", 0, 9);
    Open();
    forms.Numeric<uint8_t>("Added", 0, 9);
    machine.hii.Update(formsHandle, forms.PackageList());
    machine.RunFor(500ms);
    EXPECT_TRUE(machine.Shows("Added"));

    machine.hii.Remove(formsHandle);
    machine.RunFor(500ms);
    EXPECT_NE(PageTitle(), "Form 1");
}

TEST_F(BrowserTest, EveryPageOfTheBoardDrawsWithoutChangingAValue) {
    Open("Main");
    for (uint32_t page = 0; page < PageCount(); ++page) {
        gApplication->ShowPage(page, PageChange::kByMenu);
        machine.Press(Key::End);
        EXPECT_TRUE(machine.Shows("ESC: Exit")) << PageTitle();
        EXPECT_FALSE(gValuesChanged) << PageTitle();
    }
    gApplication->ShowPage(kMainPageIndex, PageChange::kByMenu);
    machine.Press(Key::Home);
    EXPECT_EQ(console.Find("Load Fail-Safe Defaults"), (Position{3, 3}));
    EXPECT_TRUE(machine.Shows("Reset Without Saving"));
}

TEST_F(BrowserTest, ArrowKeysWalkTheMenuLine) {
    beforePages = [this] {
        for (PAGE_INFO* page : Pages()) {
            if (page->hiiHandle == formsHandle && page->formId != 99) page->parentPageIndex = kMainPageIndex;
        }
    };
    for (uint16_t id = 10; id < 25; ++id) forms.NextForm(id);
    forms.Link("Down", 99);
    forms.NextForm(99);
    Open("Form 10");
    EXPECT_EQ(console.At(99, 1).character, u'►');
    machine.Press(Key::Right);
    EXPECT_EQ(PageTitle(), "Form 11");
    EXPECT_EQ(AttributeOf("Form 11"), 0x71);
    machine.Press(Key::Left, 3);
    EXPECT_EQ(PageTitle(), "Form 24");
    EXPECT_EQ(console.At(2, 1).character, u'◄');

    machine.Press({Key::Enter, Key::Right});
    EXPECT_EQ(PageTitle(), "Form 99");
    EXPECT_TRUE(machine.Shows("Form 24"));
    EXPECT_FALSE(machine.Shows("Form 23"));
    machine.Press({Key::Escape, Key::Escape});
    EXPECT_TRUE(machine.Shows("Exit Without Saving"));
    machine.Press(Key::Enter);
    EXPECT_TRUE(machine.Finished());
}

TEST_F(BrowserTest, ChangedSettingUnhidesAnotherAndIsSaved) {
    Open("Boot");
    EXPECT_FALSE(machine.Shows("Devices at Fast Boot"));
    machine.Press(u'+');
    EXPECT_TRUE(machine.Shows("Devices at Fast Boot"));
    EXPECT_TRUE(gResetRequired);

    machine.Press({Key::F10, Key::Enter});
    EXPECT_TRUE(machine.Finished());
    EXPECT_EQ(machine.Variable<SETUP_DATA>(u"Setup").fastBoot, 1);
}

TEST_F(BrowserTest, LegendLinesCanBeClicked) {
    Open("Boot");
    machine.Press(u'+');
    const Position line = *console.Find("F2: Previous Values");
    Click(static_cast<uint32_t>(line.column), static_cast<uint32_t>(line.row), MOUSE_EVENT_LEFT_CLICK);
    machine.Press(Key::Enter);
    EXPECT_EQ(Value<uint8_t>(), 0);

    Click(66, 29, MOUSE_EVENT_RIGHT_CLICK);
    EXPECT_FALSE(machine.Shows("Exit Without Saving"));
    Click(65, 29, MOUSE_EVENT_RIGHT_CLICK);
    EXPECT_TRUE(machine.Shows("Exit Without Saving"));
    machine.Press(Key::Enter);
    EXPECT_TRUE(machine.Finished());
}

TEST_F(BrowserTest, LegendKeepsOneKeyToALineInEveryLanguage) {
    // A click on the legend acts by its line, so no language may wrap a line, even in the narrow layout.
    constexpr size_t kNarrowLegendColumns = 25;
    const auto linesOf = [](const std::u16string& text) {
        std::vector<std::u16string> lines;
        for (size_t start = 0; start <= text.size();) {
            const size_t end = std::min(text.find(u"\r\n", start), text.size());
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    };
    const size_t englishLines = linesOf(*HiiGetString(gSetupHiiHandle, STR_KEY_LEGEND, u"en-US")).size();
    const std::string supported = GetSupportedLanguages(gSetupHiiHandle);
    std::string_view languages = supported;
    while (!languages.empty()) {
        const std::string_view language = languages.substr(0, languages.find(';'));
        languages.remove_prefix(std::min(language.size() + 1, languages.size()));
        const auto lines = linesOf(*HiiGetString(gSetupHiiHandle, STR_KEY_LEGEND, sim::ToUtf16(std::string(language))));
        EXPECT_EQ(lines.size(), englishLines) << language;
        for (const std::u16string& line : lines) {
            EXPECT_LE(GetStringWidth(line) / kGlyphWidthUnit, kNarrowLegendColumns - gControlIndent)
                << language << ": " << sim::ToUtf8(line);
        }
    }
}

}  // namespace

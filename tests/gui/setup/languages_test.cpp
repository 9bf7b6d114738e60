// Each language of the driver's and the board's strings, on the pages that show the most of them.
#include <algorithm>
#include <cctype>

#include "engine/boot/languages.h"
#include "engine/boot/options/boot_options.h"
#include "engine/core/hii_strings.h"
#include "gui/setup/easy/easy_keys.h"
#include "gui/setup/easy/easy_mode.h"
#include "gui/setup/items/page_display.h"
#include "platform/uefi/private/font_files.h"
#include "resources/string_ids.h"
#include "tests/gui/setup/setup_test.h"
#include "update/flash/flash_page_keys.h"

namespace {

// Between a label and the picture beside it.
constexpr int kLeastGap = 8;

// The code goes into PlatformLang as it stands. The other three are texts that the tests look for
// on the screen, so they have to match the translated strings exactly.
struct Language {
    const char* code;
    const char* hardwareMonitor;
    const char* defaultsQuestion;
    const char* bootPriority;
};

// GoogleTest finds this by its argument's namespace and uses it to name the parameter in messages;
// without it the struct would be printed as raw bytes.
void PrintTo(const Language& language, std::ostream* out) { *out << language.code; }

class LanguagesTest : public SetupTest, public testing::WithParamInterface<Language> {
protected:
    // The language has to be in the variable before the machine is powered on. A failed ASSERT
    // here leaves only this helper, and the calling test goes on with its next line.
    void EnterSetupIn(const Language& language) {
        const std::string_view code = language.code;
        // One past the end takes in the terminating zero, so "en-US" is stored as 6 bytes. That is
        // allowed only because the view was made from a C string.
        machine.nvram.Set(u"PlatformLang", EFI_GLOBAL_VARIABLE, sim::Bytes(code.begin(), code.end() + 1));
        machine.PowerOn();
        machine.Press(Key::Delete);
        ASSERT_TRUE(machine.WaitFor(language.hardwareMonitor, 10s)) << machine.ScreenText();
        machine.Settle();
    }

    // The flash utility's status label grows with its text, which must stay within the room that its row leaves it.
    void ExpectTheInternetStatusInItsRoom() {
        constexpr int32_t kTextRoom = 150, kIconAndGap = 18 + 9;
        const int32_t width = machine.Call([] {
            const GUI_ITEM* status = FindItemByKey(gCurrentPage->Root(), kFlashInternetStatus);
            // A missing label counts as width 0, which the first check below refuses; the upper
            // limit of 177 alone would let it pass.
            return status && status->view ? status->view->GetWidth() : 0;
        });
        EXPECT_GT(width, 0);
        EXPECT_LE(width, kTextRoom + kIconAndGap);
    }

    // Saves a picture for a person to look at when SCREENSHOTS names a folder.
    void Look(const std::string& page) {
        if (const char* folder = std::getenv("SCREENSHOTS")) {
            machine.Screenshot(std::string(folder) + "/" + GetParam().code + "-" + page + ".png");
        }
        // Runs whether or not pictures are saved, so each call of Look is the actual test of a
        // page. Every cut text is reported, not just the first.
        for (const sim::ShownText& cut : sim::CutTexts()) {
            ADD_FAILURE() << page << ": \"" << cut.text << "\" is cut short at " << cut.left << "," << cut.top;
        }
    }
};

// The East Asian font is by far the largest file: an English entry has no character that needs it, so it is read only
// when the language list shows its names.
TEST_F(SetupTest, TheEastAsianFontIsReadWhenATextFirstNeedsIt) {
    // Counts the reads of the font's section since they began to be recorded, so the expected
    // numbers below are totals: 0, then 1, and still 1 after the switch to Japanese, which must
    // use the font already read.
    const auto eastAsianReads = [&] { return std::ranges::count(machine.Flash().sectionsRead, EastAsianFontFileGuid); };
    EnterSetup();
    ASSERT_TRUE(machine.WaitFor("Hardware Monitor", 10s));
    machine.Settle();
    EXPECT_EQ(eastAsianReads(), 0);
    Toggle("System Language");
    machine.Settle();
    EXPECT_TRUE(machine.Shows("日本語"));
    EXPECT_EQ(eastAsianReads(), 1);
    machine.Press(Key::Escape);
    Choose("System Language", "日本語");
    machine.Settle();
    EXPECT_EQ(eastAsianReads(), 1);
}

// Each string written costs the firmware a rebuild of that language's strings, so an entry writes in the language shown
// alone. The others get their texts, the translations of copied ones included, when they are read or when setup ends.
TEST_F(SetupTest, EntryWritesStringsOnlyInTheLanguageShown) {
    // Compares whole strings, not parts, and only in the tables of that language under that
    // handle. It is false as well when the handle or the language has no table.
    const auto holds = [&](EFI_HII_HANDLE handle, const std::string& language, std::u16string_view text) {
        for (const sim::HiiDatabase::PackageList& list : machine.hii.Lists()) {
            if (list.handle != handle) continue;
            for (const sim::StringTable& table : list.tables) {
                if (table.language != language) continue;
                const auto has = [&](const auto& entry) { return entry.second == text; };
                if (std::ranges::any_of(table.strings, has)) return true;
            }
        }
        return false;
    };
    machine.PowerOn();
    // Taken before the key that enters setup, so writes made while the machine starts are not
    // charged to the entry.
    const auto before = machine.hii.writesIn;
    machine.Press(Key::Delete);
    ASSERT_TRUE(machine.WaitFor("Hardware Monitor", 10s));
    machine.Settle();
    for (const auto& [language, writes] : machine.hii.writesIn) {
        if (language == "en-US") continue;
        // A language that had no count before must still have 0, as if it had been listed with 0
        // all along.
        const auto earlier = before.find(language);
        EXPECT_EQ(writes, earlier == before.end() ? 0 : earlier->second) << language;
    }

    // The language row's texts are copies, which the driver's own strings hold beside the languages' names.
    const EFI_HII_HANDLE own = machine.Call([] { return gSetupHiiHandle; });
    // French is absent here, appears once it is chosen, and German stays absent meanwhile. The
    // strings of the languages never shown may only turn up after setup has ended.
    EXPECT_FALSE(holds(own, "fr-FR", u"Langue du système"));
    Choose("System Language", "Français");
    EXPECT_TRUE(machine.WaitFor("Langue du système"));
    EXPECT_FALSE(holds(own, "de-DE", u"Systemsprache"));
    // The labels are French by now, since the choice above changed the language of the pages.
    Open({"Quitter", "Quitter sans enregistrer", "OK"});
    ASSERT_TRUE(machine.RunUntil([&] { return !machine.Booted().empty(); })) << machine.ScreenText();
    EXPECT_TRUE(holds(own, "de-DE", u"Systemsprache"));
    EXPECT_TRUE(holds(own, "ja-JP", u"これらのページの言語を選択します。"));
}

// A shortage that refuses the first read leaves the texts without their glyphs only until they are drawn again.
TEST_F(SetupTest, EastAsianTextIsDrawnOnceItsFontCanBeRead) {
    // Counts the pixels in the text's box that differ from its upper left corner, which is taken
    // for background. Gives -1 when the text is not on the screen.
    const auto inkOf = [&](std::string_view text) {
        const std::optional<sim::ShownText> shown = sim::FindGraphicalText(text);
        if (!shown) return -1;
        const uint32_t background = machine.display.Pixel(shown->left, shown->top);
        int ink = 0;
        for (int y = shown->top; y < shown->bottom; ++y) {
            for (int x = shown->left; x < shown->right; ++x) ink += machine.display.Pixel(x, y) != background;
        }
        return ink;
    };
    const auto openLanguages = [&] {
        Toggle("System Language");
        machine.Settle();
        return inkOf("日本語");
    };
    EnterSetup();
    const int drawn = openLanguages();
    machine.Press(Key::Escape);

    // Enters again, because the first entry has the font in memory already and would not read it a
    // second time.
    EnterSetup();
    constexpr size_t kLessThanTheFont = 2 << 20;
    // Requests above 2 MiB fail from here on. That is enough to refuse the font's read while the
    // rest of setup still gets its memory.
    machine.pool.FailLargerThan(kLessThanTheFont);
    EXPECT_LT(openLanguages(), drawn / 2) << "only boxes";
    machine.pool.StopFailing();
    machine.Press(Key::Escape);
    // Same entry as the refused read: the full ink can only come back if the failure was not
    // remembered.
    EXPECT_EQ(openLanguages(), drawn);
}

TEST_P(LanguagesTest, PagesShowTheirWholeTexts) {
    const Language& language = GetParam();
    EnterSetupIn(language);
    Look("main");
    // The names only label the pictures and messages. They follow the order of the tabs, one step
    // to the right each, so a new tab needs its name at the same place.
    for (const char* tab : {"tuning", "advanced", "monitor", "boot", "tools", "exit"}) {
        machine.Press(Key::Right);
        machine.Settle();
        Look(tab);
    }
    machine.Press(Key::F5);
    EXPECT_TRUE(machine.Shows(language.defaultsQuestion));
    Look("message");
    // Closes the question first, so that the next key goes to the page and not to the box.
    machine.Press(Key::Escape);
    machine.Press(Key::F7);
    EXPECT_TRUE(machine.Shows(language.bootPriority));
    Look("easy");
}

TEST_P(LanguagesTest, FormsBelowTheTabsShowTheirWholeTexts) {
    EnterSetupIn(GetParam());
    // Two steps from the first tab lead to the advanced one, whose rows are then opened one after
    // another.
    machine.Press(Key::Right, 2);
    constexpr int kAdvancedForms = 8;
    for (int form = 0; form < kAdvancedForms; ++form) {
        machine.Press(Key::Enter);
        machine.Settle();
        Look("advanced-" + std::to_string(form));
        // Escape returns to the list with the same row selected, and Down moves to the next. The
        // loop relies on the form rows being the first eight and following each other directly.
        machine.Press({Key::Escape, Key::Down});
    }
}

TEST_P(LanguagesTest, ToolsShowTheirWholeTexts) {
    EnterSetupIn(GetParam());
    machine.Press(Key::Right, 5);
    // Each opens with a question, goes on to its own page, and asks again when it is left.
    for (const std::string tool : {"flash", "profiles"}) {
        // The key is pressed before the look, so each name stands for what its key brings up:
        // Enter opens the question, Escape passes it and shows the page, and a second Escape asks
        // about leaving.
        for (const auto& [step, key] :
             {std::pair{"question", Key::Enter}, {"page", Key::Escape}, {"leave", Key::Escape}}) {
            machine.Press(key);
            machine.Settle();
            Look(tool + "-" + step);
            if (tool == "flash" && std::string_view(step) == "page") ExpectTheInternetStatusInItsRoom();
        }
        // Enter confirms the leaving that the last step asked about, and Down selects the next
        // tool.
        machine.Press({Key::Enter, Key::Down});
        machine.Settle();
    }
}

// Labels that stand beside a picture must end before it, and those under an icon must not be cut at either end.
TEST_P(LanguagesTest, LabelsBesidePicturesFitTheirRoom) {
    EnterSetupIn(GetParam());
    machine.Press(Key::F7);
    machine.Settle();
    const int gaugeLeft = machine.Call([] {
        const GUI_ITEM* gauge = FindItemByKey(gEasyModePage.Root(), easy::kTuningGauge);
        return gauge && gauge->view ? gauge->view->GetAbsX() : 0;
    });
    // Stops here when the gauge was not found, since its left edge is then given as 0 and the
    // comparisons below would say nothing about the labels.
    ASSERT_GT(gaugeLeft, 0);
    for (const EFI_STRING_ID label : {STR_QUIET, STR_PERFORMANCE, STR_ENERGY_SAVING}) {
        const std::string text = machine.Call([label] { return sim::ToUtf8(SetupText(label)); });
        const std::optional<sim::ShownText> drawn = sim::FindDrawnText(text);
        ASSERT_TRUE(drawn) << text;
        // The text may end 8 pixels before the gauge at the latest: with the gauge at 700, a label
        // that ends at 692 passes and one at 693 fails.
        EXPECT_LE(drawn->right + kLeastGap, gaugeLeft) << text;
    }
    Look("easy-tuning");

    // Goes back from the easy page to the tabs, where five steps to the right reach the tools and
    // Enter opens the first one's question.
    machine.Press(Key::F7);
    machine.Settle();
    machine.Press(Key::Right, 5);
    machine.Press(Key::Enter);
    machine.Settle();
    for (const EFI_STRING_ID label : {STR_VIA_STORAGE, STR_VIA_INTERNET}) {
        const std::string text = machine.Call([label] { return sim::ToUtf8(SetupText(label)); });
        const std::optional<sim::ShownText> drawn = sim::FindDrawnText(text);
        const std::optional<sim::ShownText> seen = sim::FindGraphicalText(text);
        ASSERT_TRUE(drawn && seen) << text;
        // Both sides are compared because a text that is too wide for its place can run out at the
        // left as well as at the right.
        EXPECT_GE(drawn->left, seen->left) << text;
        EXPECT_LE(drawn->right, seen->right) << text;
    }
    Look("update-method");
}

TEST_P(LanguagesTest, PopupsAndHotKeyPagesShowTheirWholeTexts) {
    EnterSetupIn(GetParam());
    const auto close = [&] {
        machine.Press(Key::Escape);
        machine.Settle();
    };
    // The last entry differs from the others: its Escape brings up the question about leaving, and
    // the Escape in close takes it away again.
    for (const auto& [page, key] : {std::pair{"help", Key::F1},
                                    {"pinset", Key::F3},
                                    {"fans", Key::F6},
                                    {"summary", Key::F10},
                                    {"leave", Key::Escape}}) {
        machine.Press(key);
        machine.Settle();
        Look(page);
        close();
    }
    // Clicked by position, the same in every language, so both have to stay at these points of the
    // page.
    constexpr sim::Point kClock{128, 58}, kLanguageLink{250, 58};
    const auto offered = [] {
        std::string codes;
        for (const SetupLanguage& language : gLanguages) codes += language.code + ";";
        return codes;
    };
    // The order counts too, and each code is followed by a semicolon. A language added to the list
    // needs its place here and a line of its own among the parameters below, or its pages go
    // unchecked.
    EXPECT_EQ(machine.Call(offered), "en-US;fr-FR;zh-cht;chs;ja-JP;de-DE;es-ES;ru-RU;ko-KR;");
    for (const auto& [page, point] : {std::pair{"date-time", kClock}, {"languages", kLanguageLink}}) {
        machine.Click(point);
        Look(page);
        close();
    }
    for (const auto& [page, label] : {std::pair{"change-log", STR_LAST_MODIFIED_LINK}, {"faq", STR_FAQ_LINK}}) {
        // The link is found by its text in the language shown, which has to be read on the
        // firmware's side before the click.
        machine.Click(machine.Call([label] { return sim::ToUtf8(SetupText(label)); }));
        Look(page);
        close();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Each, LanguagesTest,
    testing::Values(Language{"en-US", "Hardware Monitor", "Load Optimized Defaults?", "Boot Priority"},
                    Language{"fr-FR", "Moniteur matériel", "Charger les valeurs optimisées ?", "Priorité de démarrage"},
                    Language{"de-DE", "Hardware-Monitor", "Optimierte Standardwerte laden?", "Startreihenfolge"},
                    Language{"es-ES", "Monitorización", "¿Cargar los valores optimizados?", "Prioridad de arranque"},
                    Language{"ru-RU", "Мониторинг", "Загрузить оптимальные настройки?", "Порядок загрузки"},
                    Language{"zh-cht", "硬體監控", "載入最佳化預設值？", "開機優先順序"},
                    Language{"chs", "硬件监控", "加载优化默认值？", "启动优先级"},
                    Language{"ja-JP", "ハードウェア監視", "最適化既定値を読み込みますか？", "起動優先順位"},
                    Language{"ko-KR", "하드웨어 모니터", "최적 기본값을 불러오시겠습니까?", "부팅 우선순위"}),
    [](const testing::TestParamInfo<Language>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "zh-cht"
        // becomes "zhcht".
        std::string name = info.param.code;
        std::erase(name, '-');
        return name;
    });

// Finds the word only where no letter touches it: "Date" is in "Date: 1" but not in "Dates". After
// a rejected place the search goes on one character later, so a later whole word is still found.
bool HasWord(std::string_view text, std::string_view word) {
    // The cast is needed because isalpha is undefined for negative values, which the bytes of
    // UTF-8 text can have as char.
    const auto isLetter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        const size_t end = at + word.size();
        if ((at == 0 || !isLetter(text[at - 1])) && (end == text.size() || !isLetter(text[end]))) return true;
    }
    return false;
}

// The driver's English texts that the language says otherwise, less those that are words of the language too
// ("Date" in French).
std::vector<std::string> EnglishTextsTranslatedInto(const char* code) {
    constexpr uint16_t kLastStringId = 2000;
    constexpr size_t kShortest = 4;
    const std::u16string language = sim::ToUtf16(code);
    std::vector<std::string> english;
    std::string translations;
    for (uint16_t id = 1; id <= kLastStringId; ++id) {
        // Identifiers without a string give an empty optional, so gaps in the range up to 2000 do
        // no harm. Strings with higher identifiers would not be checked.
        const std::optional<std::u16string> text = HiiGetString(gSetupHiiHandle, id, u"en-US");
        const std::optional<std::u16string> translation = HiiGetString(gSetupHiiHandle, id, language);
        // Gathered for every identifier, even where the English text is skipped below. The line
        // break keeps a word from being found across the end of one translation and the start of
        // the next.
        if (translation) translations += sim::ToUtf8(*translation) + "\n";
        // Equal texts are not translated, so for en-US the list stays empty. Texts under 4
        // characters and those with format signs or line breaks are left out, as they would not be
        // found on the screen in this form or would be found by chance.
        if (!text || text == translation || text->size() < kShortest ||
            text->find_first_of(u"%\\\r\n") != std::u16string::npos) {
            continue;
        }
        english.push_back(sim::ToUtf8(*text));
    }
    // Has to wait for the end of the loop, since a word may occur in the translation of a later
    // string.
    std::erase_if(english, [&](const std::string& text) { return HasWord(translations, text); });
    return english;
}

TEST_P(LanguagesTest, BootMenuDeletionAndDriverHealthSpeakTheLanguage) {
    const Language& language = GetParam();
    const std::string_view code = language.code;
    machine.nvram.Set(u"PlatformLang", EFI_GLOBAL_VARIABLE, sim::Bytes(code.begin(), code.end() + 1));
    machine.PowerOn();
    // A copy of a boot option serves as the driver option that is deleted further down. It is
    // stored before setup is entered, so that it is among gDriverOptions by then.
    machine.nvram.Set(u"Driver0001", EFI_GLOBAL_VARIABLE, machine.VariableBytes(u"Boot0001"));
    const std::vector<std::string> english = machine.Call([&] { return EnglishTextsTranslatedInto(language.code); });
    const auto text = [&](EFI_STRING_ID id) { return machine.Call([id] { return sim::ToUtf8(SetupText(id)); }); };
    const std::string title = text(STR_SELECT_BOOT_DEVICE);
    // Searches the whole screen for each listed English text as a whole word, then checks the page
    // for cut texts too.
    const auto expectNoEnglish = [&](const std::string& page) {
        const std::string screen = machine.ScreenText();
        for (const std::string& text : english) {
            EXPECT_FALSE(HasWord(screen, text)) << page << " shows \"" << text << "\"";
        }
        Look(page);
    };

    machine.Press(Key::F8);
    ASSERT_TRUE(machine.WaitFor(title, 10s)) << machine.ScreenText();
    machine.Settle();
    expectNoEnglish("boot-menu");
    machine.Press(Key::Escape);

    // Powers the machine on again, so the boot menu above leaves nothing behind but the variables.
    EnterSetupIn(language);
    // The engine shows its boxes through the graphical setup's, as the delete pages do.
    machine.Start([] { DeleteBootOption(gBootOptions.front().number); });
    machine.Settle();
    EXPECT_TRUE(machine.Shows(text(STR_BOOT_OPTION_DELETED)));
    expectNoEnglish("boot-option-deleted");
    machine.Press(Key::Enter);
    machine.Start([] { DeleteDriverOption(gDriverOptions.front().number); });
    machine.Settle();
    EXPECT_TRUE(machine.Shows(text(STR_DRIVER_DELETED)));
    expectNoEnglish("driver-deleted");
    machine.Press(Key::Enter);
    machine.Settle();

    // Counted from 0, so seven steps down reach the eighth and last of the advanced forms.
    constexpr int kDriverHealthForm = 7;
    machine.Press(Key::Right, 2);
    machine.Press(Key::Down, kDriverHealthForm);
    machine.Press(Key::Enter);
    machine.Settle();
    EXPECT_TRUE(machine.Shows(text(STR_HEALTH_REPAIR_REQUIRED)));
    expectNoEnglish("driver-health");
    // Opens the entry one row below, a page deeper; the same repair text must be shown there in
    // the language as well.
    machine.Press({Key::Down, Key::Enter});
    machine.Settle();
    EXPECT_TRUE(machine.Shows(text(STR_HEALTH_REPAIR_REQUIRED)));
    expectNoEnglish("driver-health-controllers");
}

}  // namespace

// Each language of the driver's and the board's strings, on the pages that show the most of them.
#include "engine/boot/languages.h"
#include "engine/core/hii_strings.h"
#include "gui/setup/items/page_display.h"
#include "resources/string_ids.h"
#include "tests/gui/setup/setup_test.h"
#include "update/flash/flash_page_keys.h"

namespace {

struct Language {
    const char* code;
    const char* hardwareMonitor;
    const char* defaultsQuestion;
    const char* bootPriority;
};

void PrintTo(const Language& language, std::ostream* out) { *out << language.code; }

class LanguagesTest : public SetupTest, public testing::WithParamInterface<Language> {
protected:
    void EnterSetupIn(const Language& language) {
        const std::string_view code = language.code;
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
        for (const sim::ShownText& cut : sim::CutTexts()) {
            ADD_FAILURE() << page << ": \"" << cut.text << "\" is cut short at " << cut.left << "," << cut.top;
        }
    }
};

TEST_P(LanguagesTest, PagesShowTheirWholeTexts) {
    const Language& language = GetParam();
    EnterSetupIn(language);
    Look("main");
    for (const char* tab : {"tuning", "advanced", "monitor", "boot", "tools", "exit"}) {
        machine.Press(Key::Right);
        machine.Settle();
        Look(tab);
    }
    machine.Press(Key::F5);
    EXPECT_TRUE(machine.Shows(language.defaultsQuestion));
    Look("message");
    machine.Press(Key::Escape);
    machine.Press(Key::F7);
    EXPECT_TRUE(machine.Shows(language.bootPriority));
    Look("easy");
}

TEST_P(LanguagesTest, FormsBelowTheTabsShowTheirWholeTexts) {
    EnterSetupIn(GetParam());
    machine.Press(Key::Right, 2);
    constexpr int kAdvancedForms = 8;
    for (int form = 0; form < kAdvancedForms; ++form) {
        machine.Press(Key::Enter);
        machine.Settle();
        Look("advanced-" + std::to_string(form));
        machine.Press({Key::Escape, Key::Down});
    }
}

TEST_P(LanguagesTest, ToolsShowTheirWholeTexts) {
    EnterSetupIn(GetParam());
    machine.Press(Key::Right, 5);
    // Each opens with a question, goes on to its own page, and asks again when it is left.
    for (const std::string tool : {"flash", "profiles"}) {
        for (const auto& [step, key] :
             {std::pair{"question", Key::Enter}, {"page", Key::Escape}, {"leave", Key::Escape}}) {
            machine.Press(key);
            machine.Settle();
            Look(tool + "-" + step);
            if (tool == "flash" && std::string_view(step) == "page") ExpectTheInternetStatusInItsRoom();
        }
        machine.Press({Key::Enter, Key::Down});
        machine.Settle();
    }
}

TEST_P(LanguagesTest, PopupsAndHotKeyPagesShowTheirWholeTexts) {
    EnterSetupIn(GetParam());
    const auto close = [&] {
        machine.Press(Key::Escape);
        machine.Settle();
    };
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
    constexpr sim::Point kClock{128, 58}, kLanguageLink{250, 58};
    const auto offered = [] {
        std::string codes;
        for (const LANGUAGE_ENTRY& language : gLanguages) codes += language.code + ";";
        return codes;
    };
    EXPECT_EQ(machine.Call(offered), "en-US;fr-FR;zh-cht;chs;ja-JP;de-DE;es-ES;ru-RU;ko-KR;");
    for (const auto& [page, point] : {std::pair{"date-time", kClock}, {"languages", kLanguageLink}}) {
        machine.Click(point);
        Look(page);
        close();
    }
    for (const auto& [page, label] : {std::pair{"change-log", STR_LAST_MODIFIED_LINK}, {"faq", STR_FAQ_LINK}}) {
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
        std::string name = info.param.code;
        std::erase(name, '-');
        return name;
    });

}  // namespace

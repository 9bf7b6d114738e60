// Runs the text-mode browser, which the driver itself never starts, over the board's forms and a form set of the
// test's.
#pragma once

#include <cstring>

#include "engine/core/defaults.h"
#include "engine/core/setup_data.h"
#include "engine/core/setup_tables.h"
#include "engine/core/variable_cache.h"
#include "engine/textui/browser/application.h"
#include "engine/textui/browser/page.h"
#include "platform/uefi/protocols/hii_config.h"
#include "tests/engine/textui/text_screen_fixture.h"

// A form set with one variable. Each question has 32 bytes of it, found by its id.
class TestForms {
public:
    static constexpr EFI_GUID kGuid = "6C3A1F52-9B07-4E1D-8A44-5D2E70C9B318"_guid;
    static constexpr size_t kSlotSize = 32;
    static constexpr uint16_t kVariableSize = 40 * kSlotSize;

    TestForms() {
        Open(EFI_IFR_FORM_SET_OP,
             Fields(kGuid, String("Form 1"), String(""), uint8_t{1}, EFI_HII_PLATFORM_SETUP_FORMSET_GUID));
        Add(EFI_IFR_VARSTORE_EFI_OP, Fields(kVarStore, kGuid, kVariableNvBsRt, kVariableSize, "Test"));
        Open(EFI_IFR_FORM_OP, Fields(uint16_t{1}, String("Form 1")));
    }

    // The bytes of the values, one after the other.
    static sim::Bytes Fields(const auto&... values) {
        sim::Bytes bytes;
        (bytes.insert(bytes.end(), BytesOf(values).begin(), BytesOf(values).end()), ...);
        return bytes;
    }

    uint16_t String(const std::string& text) {
        strings_.push_back(sim::ToUtf16(text));
        return static_cast<uint16_t>(strings_.size());
    }

    void Add(uint8_t opcode, const sim::Bytes& fields = {}, bool scope = false) {
        opcodes_.push_back(opcode);
        opcodes_.push_back(static_cast<uint8_t>((fields.size() + 2) | (scope ? 0x80 : 0)));
        opcodes_.insert(opcodes_.end(), fields.begin(), fields.end());
    }
    void Open(uint8_t opcode, const sim::Bytes& fields = {}) { Add(opcode, fields, true); }
    void End() { Add(EFI_IFR_END_OP); }

    void NextForm(uint16_t id) {
        End();
        Open(EFI_IFR_FORM_OP, Fields(id, String("Form " + std::to_string(id))));
    }

    // Returns the question's id. An option's text is its value.
    uint16_t Question(uint8_t opcode, const std::string& prompt, const sim::Bytes& rest,
                      std::vector<uint8_t> options = {}, uint8_t flags = 0) {
        const uint16_t id = ++questions_;
        sim::Bytes fields =
            Fields(String(prompt), String("About " + prompt), id, opcode == EFI_IFR_REF_OP ? uint16_t{0} : kVarStore,
                   static_cast<uint16_t>(id * kSlotSize), flags);
        fields.insert(fields.end(), rest.begin(), rest.end());
        Open(opcode, fields);
        for (const uint8_t value : options)
            Add(EFI_IFR_ONE_OF_OPTION_OP,
                Fields(String("Option " + std::to_string(value)), uint8_t{0}, uint8_t{EFI_IFR_TYPE_NUM_SIZE_8}, value));
        End();
        return id;
    }

    template <typename T>
    uint16_t Numeric(const std::string& prompt, T minimum, T maximum, T step = 1) {
        const auto flags = static_cast<uint8_t>(
            std::countr_zero(sizeof(T)) | (std::is_signed_v<T> ? EFI_IFR_DISPLAY_INT_DEC : EFI_IFR_DISPLAY_UINT_DEC));
        return Question(EFI_IFR_NUMERIC_OP, prompt, Fields(flags, minimum, maximum, step));
    }

    uint16_t Link(const std::string& prompt, uint16_t formId, uint8_t flags = 0) {
        return Question(EFI_IFR_REF_OP, prompt, Fields(formId), {}, flags);
    }

    void Store(uint16_t question, const sim::Bytes& value) {
        std::ranges::copy(value, stored.begin() + question * kSlotSize);
    }

    sim::Bytes PackageList() const {
        TestForms closed = *this;
        closed.End();
        closed.End();
        return sim::HiiPackageList(
            kGuid, {sim::HiiStringPackage("en-US", strings_), sim::HiiPackage(EFI_HII_PACKAGE_FORMS, closed.opcodes_)});
    }

    sim::Bytes stored = sim::Bytes(kVariableSize);

private:
    static constexpr uint16_t kVarStore = 1;

    sim::Bytes opcodes_;
    std::vector<std::u16string> strings_;
    uint16_t questions_ = 0;
};

class BrowserTest : public TextScreenTest {
protected:
    void TearDown() override {
        if (gApplication == nullptr) return;
        gApplication->running = false;
        machine.RunFor(200ms);
    }

    // Starts on the page with that title.
    void Open(std::string_view title = "Form 1") {
        callbackAnswer = EFI_SUCCESS;
        machine.SetVariable(u"Test", TestForms::kGuid,
                            *reinterpret_cast<std::array<uint8_t, TestForms::kVariableSize>*>(forms.stored.data()));
        const EFI_HANDLE driver = machine.handles.InstallPath(sim::Path({sim::VendorNode(TestForms::kGuid)}));
        formsHandle = machine.hii.Add(forms.PackageList(), machine.handles.Install(&access_, driver));
        machine.Start([this, title] { Run(title); });
    }

    // Moves the selection to the row with that prompt.
    void Select(std::string_view prompt) {
        for (int tries = 0; tries < 40 && SelectedPrompt() != prompt; ++tries) machine.Press(Key::Down);
        ASSERT_EQ(SelectedPrompt(), prompt);
    }

    static const UI_CONTROL* Selected() { return gApplication->CurrentPage()->Frame(FRAME_KIND_MAIN).Selected(); }
    static std::string SelectedPrompt() {
        return Selected() != nullptr
                   ? sim::ToUtf8(HiiText(Selected()->info.hiiHandle, GetPromptToken(Selected()->info.question)))
                   : "";
    }
    static std::string TitleOf(const PAGE_INFO& page) { return sim::ToUtf8(HiiText(page.hiiHandle, page.title)); }
    static std::string PageTitle() { return TitleOf(gApplication->CurrentPage()->Header()); }

    // The working value of the selected question.
    template <typename T>
    static T Value() {
        T value{};
        ReadQuestionValue(Selected()->info.variableIndex,
                          OpcodeAs<EFI_IFR_QUESTION_HEADER>(Selected()->info.question).VarStoreInfo, sizeof(value),
                          &value);
        return value;
    }

    void Click(uint32_t column, uint32_t row, uint32_t kind) {
        click_ = MOUSE_EVENT{row, column, kind};
        machine.RunFor(300ms);
    }

    TestForms forms;
    // Memory may run short: the browser then does not start, rather than fail the test.
    bool mayRunShort = false;
    // Runs when the engine has its tables and the browser has not yet read them.
    std::function<void()> beforePages;
    EFI_HII_HANDLE formsHandle = nullptr;
    static inline EFI_STATUS callbackAnswer = EFI_SUCCESS;

private:
    void Run(std::string_view title) {
        if (mayRunShort) {
            if (EFI_ERROR(BuildSetupData()) || EFI_ERROR(InitDefaultsCaches()) ||
                EFI_ERROR(LoadVariableCache(&gOptimizedDefaults))) {
                return;
            }
        } else {
            ASSERT_EQ(BuildSetupData(), EFI_SUCCESS);
            ASSERT_EQ(InitDefaultsCaches(), EFI_SUCCESS);
            ASSERT_EQ(LoadVariableCache(&gOptimizedDefaults), EFI_SUCCESS);
        }
        if (beforePages) beforePages();
        UI_APPLICATION application;
        gApplication = &application;
        const EFI_STATUS started = application.Initialize();
        if (mayRunShort && EFI_ERROR(started)) {
            gApplication = nullptr;
            return;
        }
        EXPECT_EQ(started, EFI_SUCCESS);
        for (const PAGE_INFO* page : Pages()) {
            if (IsPagePresent(*page) && TitleOf(*page) == title)
                application.ShowPage(page->pageIndex, PageChange::kByMenu);
        }
        for (bool handled = true; application.running && !application.exitRequested;) {
            if (handled) Draw(application);
            UI_INPUT& input = application.input;
            input.ClearAction();
            if (click_) input.event = {.kind = INPUT_MOUSE, .mouse = *std::exchange(click_, std::nullopt)};
            handled = !EFI_ERROR(input.GetAction());
            if (handled && application.CurrentPage()->HandleAction(input) != EFI_SUCCESS)
                application.HandleAction(input);
        }
        gApplication = nullptr;
    }

    static void Draw(UI_APPLICATION& application) {
        if (!PageHasActiveEdit(application.CurrentPage())) ResetScreenBuffer();
        application.CurrentPage()->Draw();
        application.pageChanged = false;
        Flush();
    }

    std::optional<MOUSE_EVENT> click_;
    EFI_HII_CONFIG_ACCESS_PROTOCOL access_{
        [](auto, auto, auto, auto) { return EFI_NOT_FOUND; },
        [](auto, auto, auto) { return EFI_NOT_FOUND; },
        [](auto, auto, auto, auto, auto, auto) { return callbackAnswer; },
    };
};

// The engine on the board, started but with no boot flow and no pages on the screen, and one driver's forms beside it.
#pragma once

#include <algorithm>

#include "engine/boot/languages.h"
#include "engine/core/defaults.h"
#include "engine/core/hii_strings.h"
#include "engine/core/questions.h"
#include "engine/core/setup_data.h"
#include "engine/core/setup_tables.h"
#include "tests/sim/machine.h"
#include "tests/support/form_driver.h"

using sim::Bytes;

class EngineTest : public MachineTest {
protected:
    void SetUp() override {
        machine.PowerOn(Boot::BoardAndDriver);
        ASSERT_EQ(machine.DriverStatus(), EFI_SUCCESS);
        InitLanguages();
    }

    // What the setup pages do when they start.
    static void StartEngine() {
        ASSERT_EQ(BuildSetupData(), EFI_SUCCESS);
        ASSERT_EQ(InitDefaultsCaches(), EFI_SUCCESS);
        ASSERT_EQ(LoadVariableCache(), EFI_SUCCESS);
    }
    void StartWithForms(const ifr::Opcodes& forms) {
        driver.Publish(driver.FormSet(u"Test Driver", forms));
        StartEngine();
    }
    // The statements make up form 1.
    void StartWith(const ifr::Opcodes& statements) { StartWithForms(ifr::Form(1, 0, statements)); }

    uint16_t PageIndex(uint16_t formId = 1) const { return FindPageOfForm(driver.guid, formId).value(); }
    std::span<CONTROL_INFO* const> Controls(uint16_t formId = 1) const { return PageControls(PageIndex(formId)); }
    CONTROL_INFO& Question(uint16_t id) const { return *FindQuestion(PageIndex(), id); }

    uint64_t Value(uint16_t id) const {
        Bytes value;
        ReadControlValue(Question(id), value);
        value.resize(sizeof(uint64_t));
        return ByteReader(value).U64();
    }
    void Set(uint16_t id, uint64_t value) const {
        const CONTROL_INFO& question = Question(id);
        EXPECT_EQ(
            WriteQuestionValue(question.variableIndex, GetVarStoreOffset(question), GetStorageWidth(question), &value),
            EFI_SUCCESS);
    }
    std::u16string TextValue(uint16_t id) const {
        Bytes value;
        ReadControlValue(Question(id), value);
        return QuestionValueToText(value);
    }

    static void UseLanguages(std::initializer_list<std::string> codes) {
        gLanguages.clear();
        for (const std::string& code : codes) gLanguages.push_back({code, sim::ToUtf16(code), u"", 0});
    }

    FormDriver driver;
};

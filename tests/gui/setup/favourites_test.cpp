#include <algorithm>

#include "engine/core/setup_tables.h"
#include "gui/setup/favourites/pinset.h"
#include "gui/setup/forms/form_pages.h"
#include "gui/setup/forms/question_values.h"
#include "gui/setup/popups/change_log.h"
#include "platform/uefi/private/form_ids.h"
#include "tests/gui/setup/setup_test.h"

namespace {

using Prompts = std::vector<std::string>;

constexpr size_t kDefaultCount = 16;

class FavouritesTest : public SetupTest {
protected:
    void EnterWithoutFavourites() {
        machine.SetVariable<uint8_t>(u"CheckFavDelAll", GuiVariableGuid, 1,
                                     EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS);
        EnterSetup();
    }

    void Pin(std::string_view prompt) { Toggle(prompt); }

    static Prompts Pinned() {
        Prompts prompts;
        for (const PINSET_ENTRY& entry : PinsetEntries()) {
            const CONTROL_INFO* control = FindPinnedControl(entry);
            prompts.push_back(control ? sim::ToUtf8(GetPromptText(*control)) : "(gone)");
        }
        return prompts;
    }

    uint8_t DeletedAll() { return machine.Variable<uint8_t>(u"CheckFavDelAll"); }
};

TEST_F(FavouritesTest, QuestionPinnedTwiceIsSavedOnceAndCanBeEditedOnTheTab) {
    EnterWithoutFavourites();
    machine.Press(Key::F3);
    machine.Click("Boot");
    machine.Press(Key::Enter, 2);
    EXPECT_EQ(DeletedAll(), 0);
    machine.Click("Exit (ESC)");
    SaveAndReset();
    EXPECT_EQ(machine.Variable<PINSET_ENTRY>(u"Pinset", GuiVariableGuid).formId, kFormBoot);

    EnterSetup();
    Open({"Pinset"});
    Toggle("Fast Boot");
    SaveAndReset();
    EXPECT_EQ(StoredSetup().fastBoot, 1);
}

TEST_F(FavouritesTest, DeleteAllWithoutSavingKeepsTheStoredList) {
    EnterSetup();
    SaveAndReset();
    const sim::Bytes stored = machine.VariableBytes(u"Pinset");
    ASSERT_EQ(stored.size(), kDefaultCount * sizeof(PINSET_ENTRY));

    EnterSetup();
    Open({"Pinset"});
    ASSERT_TRUE(machine.Shows("Memory Frequency"));
    machine.Press(Key::F3);
    machine.Click("Delete All");
    machine.Press(Key::Escape);
    EXPECT_FALSE(machine.Shows("Memory Frequency"));
    EXPECT_EQ(DeletedAll(), 1);
    EXPECT_EQ(machine.VariableBytes(u"Pinset"), stored);
    EnterSetup();
    EXPECT_EQ(Pinned().size(), kDefaultCount);
}

// A list that could not be read is not an empty one: saving must not put the defaults in its place.
TEST_F(FavouritesTest, AListThatCannotBeReadIsNotSavedOver) {
    EnterWithoutFavourites();
    machine.Press(Key::F3);
    machine.Click("Boot");
    machine.Press(Key::Enter);
    machine.Click("Exit (ESC)");
    SaveAndReset();
    const sim::Bytes stored = machine.VariableBytes(u"Pinset");
    ASSERT_EQ(stored.size(), sizeof(PINSET_ENTRY));
    machine.nvram.Delete(u"CheckFavDelAll");

    machine.nvram.FailReads(u"Pinset");
    EnterSetup();
    EXPECT_TRUE(Pinned().empty());
    SaveAndReset();
    machine.nvram.StopFailing();
    EXPECT_EQ(machine.VariableBytes(u"Pinset"), stored);
}

TEST_F(FavouritesTest, RecoverDefaultReplacesAStoredListWhoseQuestionsAreGone) {
    machine.SetVariable(u"Pinset", GuiVariableGuid, PINSET_ENTRY{1, 2, kFormBoot});
    EnterSetup();
    Open({"Pinset", "Pinset(F3)"});
    EXPECT_EQ(Pinned(), Prompts{"(gone)"});
    machine.Click("Recover Default");
    EXPECT_EQ(Pinned().size(), kDefaultCount);
    EXPECT_TRUE(machine.Shows("Memory Frequency"));
    EXPECT_EQ(DeletedAll(), 0);
}

TEST_F(FavouritesTest, RemovingARowFocusesTheOneAboveAndAnEmptiedListStaysEmpty) {
    EnterWithoutFavourites();
    machine.Press(Key::F3);
    machine.Click("Tuning");
    for (const char* prompt : {"Performance Boost", "CPU Core Ratio", "SoC Voltage", "Memory Voltage"}) Pin(prompt);
    machine.Click("SoC Voltage");
    machine.Press(Key::Delete, 2);
    EXPECT_EQ(Pinned(), (Prompts{"Performance Boost", "Memory Voltage"}));
    machine.Press(Key::Delete, 2);
    machine.Press(Key::Escape);
    SaveAndReset();
    EnterSetup();
    EXPECT_EQ(Pinned(), Prompts{});
}

TEST_F(FavouritesTest, KeysAloneReachANestedQuestionAndF4GoesToIt) {
    EnterWithoutFavourites();
    machine.Press({Key::F3, Key::Left, Key::Down, Key::Enter});  // Tuning
    machine.Press(Key::Down, 5);
    machine.Press({Key::Right, Key::Down, Key::Down, Key::Enter});
    ASSERT_EQ(Pinned(), Prompts{"RAS to CAS Write Delay (tRCDWR)"});
    machine.Press({Key::Tab, Key::F4});
    EXPECT_TRUE(machine.Shows("Tuning\\Memory Timings"));
    machine.Press({Key::Enter, Key::Down, Key::Enter});
    machine.Press(Key::F10);
    EXPECT_TRUE(machine.Shows("(tRCDWR) ["));
}

TEST_F(FavouritesTest, PointerExpandsScrollsPinsAndRemoves) {
    constexpr int kAddButtonX = 528, kRemoveButtonX = 980;
    constexpr sim::Point kPageUp{482, 671}, kPageDown{534, 671};
    EnterWithoutFavourites();
    machine.Press(Key::F3);
    machine.Click("Advanced");
    EXPECT_FALSE(machine.Shows("Virtualization"));
    machine.Click("expand all");
    machine.Click({kAddButtonX, machine.Locate("Virtualization").y});
    EXPECT_EQ(Pinned(), Prompts{"Virtualization"});
    machine.Click({kRemoveButtonX, machine.Locate("Virtualization").y});
    EXPECT_EQ(Pinned(), Prompts{});

    machine.Click(kPageDown);
    EXPECT_FALSE(machine.Shows("CPU Configuration"));
    machine.Click(kPageUp);
    EXPECT_TRUE(machine.Shows("CPU Configuration"));
    machine.Click("collapse all");
    EXPECT_FALSE(machine.Shows("Virtualization"));
}

TEST_F(FavouritesTest, FormOpenedFromTheTabLeadsBackToIt) {
    EnterSetup();
    Open({"Pinset", "Memory Timings"});
    EXPECT_TRUE(machine.Shows("Pinset\\Memory Timings"));
    machine.Press(Key::Escape);
    EXPECT_TRUE(machine.Shows("Virtualization"));
}

TEST_F(FavouritesTest, FormsThatLinkToEachOtherAreUnfoldedOnce) {
    EnterWithoutFavourites();
    for (const auto& [from, to] : {std::pair{kFormTuning, kFormBoot}, {kFormBoot, kFormTuning}}) {
        const auto controls = PageControls(FindPageByKey(from)->pageIndex);
        (*std::ranges::find_if(controls, &CONTROL_INFO::IsLink))->destinationPageIndex = FindPageByKey(to)->pageIndex;
    }
    machine.Press(Key::F3);
    Open({"Tuning", "expand all"});
    EXPECT_TRUE(machine.Shows("Fast Boot"));
    EXPECT_EQ(std::ranges::count(sim::GraphicalTexts(), "Performance Boost", &sim::ShownText::text), 1);
}

TEST_F(FavouritesTest, ListGrowsByAtMostAHundredInOneBoot) {
    const std::array<PINSET_ENTRY, 5> stored{{{1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}, {5, 0, 1}}};
    machine.SetVariable(u"Pinset", GuiVariableGuid, stored);
    EnterSetup();
    for (uint16_t key = 0; key < 101; ++key) EXPECT_EQ(AddPinsetEntry({key, 0, 2}), key < 100);
}

}  // namespace

/*
 * Drives the favourites page, opened with F3, and the Pinset tab on a simulated machine, by keys,
 * by pointer and by direct calls into the setup code. Questions are pinned from a tree of forms
 * into a list held in memory. Saving writes that list to the Pinset variable, while the
 * CheckFavDelAll variable already changes when favourites are pinned, deleted or recovered. Tests
 * therefore prepare variables before they enter setup, and they save and enter again to see what
 * lasted. Positions come from one table of boxes, which the pointer tests rely on too.
 */
#include <algorithm>

#include "engine/core/hii_strings.h"
#include "engine/core/setup_tables.h"
#include "gui/setup/favourites/pinset.h"
#include "gui/setup/favourites/tree_map.h"
#include "gui/setup/forms/form_pages.h"
#include "gui/setup/forms/question_values.h"
#include "gui/setup/popups/change_log.h"
#include "gui/toolkit/event_manager.h"
#include "platform/uefi/private/form_ids.h"
#include "platform/uefi/private/picture_ids.h"
#include "tests/gui/setup/page_boxes.h"
#include "tests/gui/setup/setup_test.h"

namespace {

using Prompts = std::vector<std::string>;

// Size of the list that setup makes when nothing is stored, and again after "Recover Default". It
// has to change together with the default favourites.
constexpr size_t kDefaultCount = 16;

// Adds to the setup fixture a way to start with an empty list and two views of the result: the
// list in memory and the stored flag.
class FavouritesTest : public SetupTest {
protected:
    // With no Pinset stored, setup would fill the list with its defaults. The flag set to 1 says
    // that the user emptied it, so the list starts empty. It must be stored before EnterSetup,
    // which reads it.
    void EnterWithoutFavourites() {
        machine.SetVariable<uint8_t>(u"CheckFavDelAll", GuiVariableGuid, 1,
                                     EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS);
        EnterSetup();
    }

    void Pin(std::string_view prompt) { Toggle(prompt); }

    // Gives the prompts in list order. An entry whose question can't be found still counts, as
    // "(gone)", so tests can tell a stale entry from a missing one.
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

// The page's boxes, each within its parent; the titles and the help are as high as their lines.
constexpr uint32_t kRoot = 36864, kLeftColumn = 36870, kTreeButtons = 36876, kButtonRow = 36887;
// Each row gives key, x, y, width, height and parent, then where needed a picture and a colour.
// Offsets count from the parent: 36881 at x 37 within kTreeButtons at 143 stands at 180 on the
// page.
constexpr PlacedBox kFavouritesPageBoxes[] = {
    {kRoot, 0, 0, 1024, 768, kNoKey},
    {36868, 14, 82, 469, kFits, kRoot},
    {36869, 624, 82, 382, kFits, kRoot},
    {kLeftColumn, 15, 108, 127, 550, kRoot},
    {36871, 0, 0, 127, 550, kLeftColumn},
    {36872, 143, 108, 469, 516, kRoot},
    {kTreeButtons, 143, 626, 469, 31, kRoot},
    {36880, 0, 0, 31, 31, kTreeButtons},
    {36881, 37, 0, 200, 31, kTreeButtons},
    {36878, 373, 0, 44, 31, kTreeButtons},
    {36879, 425, 0, 44, 31, kTreeButtons},
    {36874, 624, 108, 382, 357, kRoot},
    {36875, 4, 4, 374, 300, 36874},
    {36877, 624, 466, 382, 32, kRoot},
    {kButtonRow, 623, 624, 384, 34, kRoot},
    {36889, 0, 0, 150, 34, kButtonRow},
    {36890, 155, 0, 112, 34, kButtonRow},
    {36891, 272, 0, 112, 34, kButtonRow},
    {36899, 623, 515, 26, 26, kRoot},
    {36888, 657, 516, 349, kFits, kRoot, kAnyPicture, 0xFFB5B5B6},
    {36866, 0, 79, 1024, 622, kRoot, PICTURE_FAVOURITES_BAND},
    {36867, 0, 79, 1024, 622, kRoot, PICTURE_FAVOURITES_FRAMES},
};

TEST_F(FavouritesTest, PageStandsWhereItsTableSays) {
    for (const sim::Point screen : kTableScreens) {
        UseScreen(machine, screen);
        EnterSetup();
        machine.Press(Key::F3);
        ASSERT_TRUE(machine.Shows("Setup Tree Map"));
        ExpectShownPageBoxes(machine, kFavouritesPageBoxes);
        machine.Call([] {
            // The table leaves the height of the help open, so its lower edge is checked here. 624
            // is the top of kButtonRow, scaled to the current screen.
            const GUI_ITEM* help = FindItemByKey(gShownPage->Root(), 36888);
            // A failed assertion leaves just this lambda, before the view is used; the loop still
            // goes on to the next screen.
            ASSERT_TRUE(help && help->view);
            EXPECT_LE(help->view->GetAbsY() + help->view->GetHeight(), ScaleY(624))
                << "the help stays above the buttons";
        });
    }
}

TEST_F(FavouritesTest, EveryTextFitsItsBoxInEachLanguage) {
    ExpectWholeTextsEverywhere(
        machine, [](const TextCase&) {},
        [this](const TextCase& at) {
            machine.Press(Key::F3);
            machine.Settle();
            // Pictures are written when SCREENSHOTS names a folder, after Settle so that the page
            // is fully drawn.
            if (const char* folder = std::getenv("SCREENSHOTS")) {
                machine.Screenshot(std::string(folder) + "/pinset-" + std::string(at.language) + "-" +
                                   std::to_string(at.screen.x) + ".png");
            }
        });
}

TEST_F(FavouritesTest, QuestionPinnedTwiceIsSavedOnceAndCanBeEditedOnTheTab) {
    EnterWithoutFavourites();
    machine.Press(Key::F3);
    machine.Click("Boot");
    // The second Enter tries to pin a question that is already in the list.
    machine.Press(Key::Enter, 2);
    // The flag is back to 0 before anything was saved: pinning clears it at once.
    EXPECT_EQ(DeletedAll(), 0);
    machine.Click("Exit (ESC)");
    SaveAndReset();
    EXPECT_EQ(machine.Variable<PINSET_ENTRY>(u"Pinset", GuiVariableGuid).formId, kFormBoot);

    EnterSetup();
    Open({"Pinset"});
    // The row on the tab edits the question itself, so the change arrives in the Setup variable.
    Toggle("Fast Boot");
    SaveAndReset();
    EXPECT_EQ(StoredSetup().fastBoot, 1);
}

TEST_F(FavouritesTest, DeleteAllWithoutSavingKeepsTheStoredList) {
    EnterSetup();
    // Saving once stores the 16 defaults, so that there is a list for "Delete All" to leave alone.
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
    // Entering again without a save drops the emptied list in memory. The stored 16 entries must
    // come back although the flag was set to 1.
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
    // Without the flag, a list taken for missing would be filled with defaults, and the save below
    // would overwrite the single stored entry.
    machine.nvram.Delete(u"CheckFavDelAll");

    machine.nvram.FailReads(u"Pinset");
    EnterSetup();
    EXPECT_TRUE(Pinned().empty());
    SaveAndReset();
    machine.nvram.StopFailing();
    EXPECT_EQ(machine.VariableBytes(u"Pinset"), stored);
}

TEST_F(FavouritesTest, RecoverDefaultReplacesAStoredListWhoseQuestionsAreGone) {
    // An entry that matches no question. It still makes the stored list count as present, so no
    // defaults are loaded on entry.
    machine.SetVariable(u"Pinset", GuiVariableGuid, PINSET_ENTRY{1, 2, kFormBoot});
    EnterSetup();
    Open({"Pinset", "Pinset(F3)"});
    EXPECT_EQ(Pinned(), Prompts{"(gone)"});
    machine.Click("Recover Default");
    // Exactly 16, not 17: the stale entry is replaced, not kept beside the defaults.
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
    // The first Delete removes "SoC Voltage" and moves the focus up to "CPU Core Ratio", which the
    // second removes. Had the focus moved down, "Memory Voltage" would be gone instead.
    machine.Press(Key::Delete, 2);
    // The extra parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(Pinned(), (Prompts{"Performance Boost", "Memory Voltage"}));
    // "Performance Boost" has no row above it, so the focus must pass to the remaining row for the
    // second Delete to empty the list.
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
    // Right unfolds the link to the nested form; two steps down reach the question that Enter
    // pins.
    machine.Press({Key::Right, Key::Down, Key::Down, Key::Enter});
    ASSERT_EQ(Pinned(), Prompts{"RAS to CAS Write Delay (tRCDWR)"});
    machine.Press({Key::Tab, Key::F4});
    EXPECT_TRUE(machine.Shows("Tuning\\Memory Timings"));
    // Changes the value without moving to the row first, so the change list names this question
    // only if F4 put the focus on it.
    machine.Press({Key::Enter, Key::Down, Key::Enter});
    machine.Press(Key::F10);
    EXPECT_TRUE(machine.Shows("(tRCDWR) ["));
}

TEST_F(FavouritesTest, PointerExpandsScrollsPinsAndRemoves) {
    constexpr int kAddButtonX = 584, kRemoveButtonX = 982;
    // Centres of the two paging buttons from the table: 143 + 373 + 44 / 2 = 538 and 143 + 425 +
    // 44 / 2 = 590, at y 626 + 31 / 2 = 641.
    constexpr sim::Point kPageUp{538, 641}, kPageDown{590, 641};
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

// What the help line under the Pinset list shows, and the help of the tree's focused question.
struct HelpLines {
    std::u16string shown, ofFocused;
};

// Reads live interface objects, so tests run it through machine.Call. The focused view is matched
// to its tree item and that to its question; if a step finds nothing, the text stays empty.
HelpLines ReadHelpLines() {
    HelpLines lines;
    const GUI_ITEM* help = FindItemByKey(gShownPage->Root(), 36888);
    if (help && help->own.text) lines.shown = *help->own.text;
    const CView* focused = CEventManager::Instance().GetFocus();
    const GUI_ITEM* entry =
        FindItem(gShownPage->Root(), [focused](const GUI_ITEM& item) { return item.view == focused; });
    const CONTROL_INFO* control = entry ? QuestionOfTreeEntry(*entry) : nullptr;
    if (control) lines.ofFocused = HiiText(control->hiiHandle, control->help);
    return lines;
}

// Space, or a click on its caption, shows a question's help; neither pins it.
TEST_F(FavouritesTest, TreeEntryShowsItsQuestionsHelpBySpaceOrACaptionClick) {
    EnterWithoutFavourites();
    machine.Press(Key::F3);
    machine.Click("Boot");
    machine.Press(Key(u' '));
    HelpLines lines = machine.Call(ReadHelpLines);
    // Two empty texts would compare equal below and prove nothing.
    ASSERT_FALSE(lines.ofFocused.empty());
    EXPECT_EQ(sim::ToUtf8(lines.shown), sim::ToUtf8(lines.ofFocused));

    const std::u16string first = lines.shown;
    machine.Press(Key::Down);
    // Clears the line, so that the text found after the click was put there by the click and is
    // not left over from Space.
    machine.Call([] { SetItemText(*FindItemByKey(gShownPage->Root(), 36888), u""); });
    machine.Click("Fast Boot");
    lines = machine.Call(ReadHelpLines);
    EXPECT_EQ(sim::ToUtf8(lines.shown), sim::ToUtf8(first));
    EXPECT_TRUE(machine.Call([] { return PinsetEntries().empty(); }));
}

TEST_F(FavouritesTest, TreeUnfoldsAndFoldsByThePictureItsLabelAndTheKeyboard) {
    constexpr uint32_t kToggle = 36880;
    // Centre of box 36880: 143 + 31 / 2 = 158 and 626 + 31 / 2 = 641.
    constexpr sim::Point kTogglePicture{158, 641};
    // Picture and label must change together. A missing item gives picture 0, which fails the
    // comparison instead of dereferencing null.
    const auto toggleShows = [this](uint16_t picture, std::string_view label) {
        const uint16_t shown = machine.Call([] {
            const GUI_ITEM* toggle = FindItemByKey(gShownPage->Root(), kToggle);
            return toggle && toggle->widget ? toggle->widget->pictures[LOOK_NORMAL].id : uint16_t{0};
        });
        EXPECT_EQ(shown, picture);
        EXPECT_TRUE(machine.Shows(label));
    };
    EnterWithoutFavourites();
    machine.Press(Key::F3);
    machine.Click("Advanced");
    toggleShows(PICTURE_EXPAND_ALL, "expand all");

    machine.Click(kTogglePicture);
    EXPECT_TRUE(machine.Shows("Virtualization"));
    toggleShows(PICTURE_COLLAPSE_ALL, "collapse all");
    machine.Click("collapse all");
    EXPECT_FALSE(machine.Shows("Virtualization"));
    toggleShows(PICTURE_EXPAND_ALL, "expand all");

    // From the tree past the empty Pinset list to its buttons, and on to the tree's.
    machine.Press(Key::Tab, 2);
    ASSERT_TRUE(machine.Call([] {
        const GUI_ITEM* toggle = FindItemByKey(gShownPage->Root(), kToggle);
        return toggle && CEventManager::Instance().GetFocus() == toggle->view;
    }));
    machine.Press(Key::Enter);
    EXPECT_TRUE(machine.Shows("Virtualization"));
    toggleShows(PICTURE_COLLAPSE_ALL, "collapse all");

    // Another page starts folded.
    machine.Click("Boot");
    toggleShows(PICTURE_EXPAND_ALL, "expand all");
}

TEST_F(FavouritesTest, FormOpenedFromTheTabLeadsBackToIt) {
    EnterSetup();
    Open({"Pinset", "Memory Timings"});
    // The path starts at the tab the form was opened from, not at Tuning, where the form belongs.
    EXPECT_TRUE(machine.Shows("Pinset\\Memory Timings"));
    machine.Press(Key::Escape);
    EXPECT_TRUE(machine.Shows("Virtualization"));
}

TEST_F(FavouritesTest, FormsThatLinkToEachOtherAreUnfoldedOnce) {
    EnterWithoutFavourites();
    for (const auto& [from, to] : {std::pair{kFormTuning, kFormBoot}, {kFormBoot, kFormTuning}}) {
        // Points the first link of each form at the other, which makes a cycle. Both forms need a
        // link, and this must happen before F3 builds the tree.
        const auto controls = PageControls(FindPageByKey(from)->pageIndex);
        (*std::ranges::find_if(controls, &CONTROL_INFO::IsLink))->destinationPageIndex = FindPageByKey(to)->pageIndex;
    }
    machine.Press(Key::F3);
    Open({"Tuning", "expand all"});
    EXPECT_TRUE(machine.Shows("Fast Boot"));
    // A second "Performance Boost" would mean that Tuning was unfolded again beneath Boot.
    EXPECT_EQ(std::ranges::count(sim::GraphicalTexts(), "Performance Boost", &sim::ShownText::text), 1);
}

TEST_F(FavouritesTest, ListGrowsByAtMostAHundredInOneBoot) {
    const std::array<PINSET_ENTRY, 5> stored{{{1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}, {5, 0, 1}}};
    machine.SetVariable(u"Pinset", GuiVariableGuid, stored);
    EnterSetup();
    // Keys 0 to 99 are accepted and 100 is refused, so the five stored entries don't count towards
    // the hundred. The last field, 2 instead of 1, keeps the new entries distinct from the stored
    // ones.
    for (uint16_t key = 0; key < 101; ++key) EXPECT_EQ(AddPinsetEntry({key, 0, 2}), key < 100);
}

}  // namespace

// What drivers do to the engine while the graphical setup is on the screen.
#include "engine/core/callbacks.h"
#include "engine/core/form_browser.h"
#include "engine/core/save.h"
#include "platform/uefi/private/setup_variable.h"
#include "platform/uefi/private/variable_indexes.h"
#include "tests/engine/core/engine_test.h"

namespace {

using namespace ifr;

// Fixture for tests in which a driver changes its form set under a running setup. The helpers
// publish that form set, open its page and queue changes to it.
class RunningSetupTest : public EngineTest {
protected:
    void SetUp() override {
        machine.PowerOn(Boot::BoardOnly);
        // The edit stands between two power-ons: the first leaves a Setup variable to edit, and
        // the second starts with startInEasyMode already 0.
        machine.EditVariable<SETUP_DATA>(u"Setup", [](SETUP_DATA& setup) { setup.startInEasyMode = 0; });
        machine.PowerOn();
    }

    Opcodes FormSetWith(const std::u16string& prompt, const Opcodes& more = {}) {
        const ifr::Question question{.id = 1, .flags = EFI_IFR_FLAG_CALLBACK, .prompt = driver.Text(prompt)};
        return driver.FormSet(u"Test Driver", Form(1, 0, {CheckBox(question, EFI_IFR_CHECKBOX_DEFAULT), more}));
    }

    void OpenDriverForm() {
        driver.Publish(FormSetWith(u"First prompt"));
        machine.Press(Key::Delete);
        machine.Click("Advanced");
        machine.Click("Test Driver");
        ASSERT_EQ(gCurrentPageIndex, PageIndex());
    }

    // The change is queued inside the firmware and applied by the main loop's next pass.
    void InSetup(const std::function<void()>& change) {
        machine.Call(change);
        machine.Settle();
    }

    // The handles come by value because the protocol takes a pointer to non-const handles. An
    // empty vector arrives as a count of zero.
    EFI_STATUS SendForm(std::vector<EFI_HII_HANDLE> handles) {
        return gFormBrowser.SendForm(&gFormBrowser, handles.data(), handles.size(), nullptr, 0, nullptr, nullptr);
    }
};

TEST_F(RunningSetupTest, AFormThatItsCallbackUpdatesKeepsItsPageUnlessItGrows) {
    OpenDriverForm();
    const uint16_t pageIndex = PageIndex();
    const uint64_t dynamicPages = gDynamicPageCount;
    const size_t countWrites = machine.nvram.WritesTo(u"DynamicPageCount");
    driver.onCallback = [&](FormDriver::Call& call) {
        // The driver replaces its package from inside its own callback, and just on CHANGED. The
        // call below starts with ENGINE_ACTION_CHANGING, so the second prompt can show only once
        // the engine has got as far as CHANGED.
        if (call.action == EFI_BROWSER_ACTION_CHANGED) driver.Update(FormSetWith(u"Second prompt"));
        return EFI_SUCCESS;
    };
    InSetup([&] { CallQuestionCallback(Question(1), 1, ENGINE_ACTION_CHANGING); });
    EXPECT_TRUE(machine.Shows("Second prompt"));
    EXPECT_EQ(PageIndex(), pageIndex);
    EXPECT_EQ(gDynamicPageCount, dynamicPages);
    EXPECT_EQ(machine.nvram.WritesTo(u"DynamicPageCount"), countWrites) << "the count stayed as it was";
    EXPECT_EQ(machine.Variable<uint64_t>(u"DynamicPageCount", DynamicPageGuid), dynamicPages);

    InSetup([&] {
        driver.Update(FormSetWith(u"Third prompt", Numeric({.id = 2, .offset = 1, .prompt = driver.Text(u"Added")})));
    });
    EXPECT_TRUE(machine.Shows("Added"));
    // The added numeric makes the form outgrow its page: the old slot is emptied, with a null
    // hiiHandle, and the current page index follows the form to its new place.
    EXPECT_EQ(PageAt(pageIndex)->hiiHandle, nullptr);
    EXPECT_EQ(gCurrentPageIndex, PageIndex());
}

TEST_F(RunningSetupTest, AFormSetWhoseNewPackageCannotBeReadStaysAsItWas) {
    OpenDriverForm();
    InSetup([&] {
        machine.hii.failExports = true;
        driver.Update(FormSetWith(u"Second prompt"));
    });
    // Exports must go on failing until InSetup has settled, since the queued package is read in
    // that pass.
    machine.hii.failExports = false;
    EXPECT_TRUE(FindFirstPageOfFormSet(driver.guid));
    EXPECT_TRUE(machine.Shows("First prompt"));
}

TEST_F(RunningSetupTest, ARemovedFormSetLeavesTheScreenAndTheSave) {
    OpenDriverForm();
    InSetup([&] {
        // The edit is made before the removal, so its store is gone by the time of the save: the
        // first SaveChanges reports the loss, and the second has nothing left to report.
        Set(1, 1);
        driver.Remove();
    });
    EXPECT_FALSE(FindFirstPageOfFormSet(driver.guid));
    EXPECT_FALSE(machine.Shows("First prompt"));
    EXPECT_FALSE(machine.Shows("Test Driver"));
    EXPECT_FALSE(machine.Call([] { return SaveChanges(); })) << "the edit was lost";
    EXPECT_TRUE(machine.Call([] { return SaveChanges(); })) << "told once";
}

TEST_F(RunningSetupTest, OnlyTheLastOfAFormSetsChangesInOnePassCounts) {
    machine.Press(Key::Delete);
    const uint32_t pages = PageCount();
    FormDriver passing(2);
    InSetup([&] {
        passing.Publish(passing.FormSet(u"Passing", Form(1, 0, {})));
        driver.Publish(FormSetWith(u"First prompt"));
        passing.Remove();
        driver.Update(FormSetWith(u"Second prompt"));
        driver.Update(FormSetWith(u"Third prompt"));
    });
    ASSERT_EQ(PageCount(), pages + 1);
    EXPECT_EQ(HiiText(driver.hiiHandle, Question(1).prompt), u"Third prompt");
}

TEST_F(RunningSetupTest, ANewVarStoreGetsItsDefaultsOnlyWhenNothingIsStored) {
    machine.Press(Key::Delete);
    FormDriver unstored(2);
    // This driver has nothing stored, unlike the first, whose store answers with 0. Both check
    // boxes have the default 1, so the values below tell whether storage or the default won.
    unstored.extractStatus = EFI_NOT_FOUND;
    InSetup([&] {
        driver.Publish(FormSetWith(u"Stored as off"));
        unstored.Publish(unstored.FormSet(u"Unstored", Form(1, 0, CheckBox({.id = 1}, EFI_IFR_CHECKBOX_DEFAULT))));
    });
    EXPECT_EQ(Value(1), 0u);
    EXPECT_EQ(gOptimizedDefaults[Question(1).variableIndex].Bytes()[0], 1);
    EXPECT_EQ(GetCachedVariable(FindQuestion(FindFirstPageOfFormSet(unstored.guid).value(), 1)->variableIndex),
              Bytes{1});
}

TEST_F(RunningSetupTest, SendFormIsRefusedDuringSetup) {
    OpenDriverForm();
    EFI_STATUS status = EFI_SUCCESS;
    // SendForm waits behind its message, so it is started and not called; status holds the answer
    // after Enter has closed the message.
    machine.Start([&] { status = SendForm({driver.hiiHandle}); });
    EXPECT_TRUE(machine.Shows("SendForm Unsupported"));
    machine.Press(Key::Enter);
    EXPECT_EQ(status, EFI_UNSUPPORTED);
}

TEST_F(RunningSetupTest, SendFormShowsOnlyTheCallersFormSet) {
    driver.Publish(FormSetWith(u"First prompt"));
    EXPECT_EQ(machine.Call([&] { return SendForm({}); }), EFI_INVALID_PARAMETER);
    // Setup's own form set is not one to show: alone it gives EFI_NOT_FOUND, and beside a driver's
    // handle, as below, it is passed over.
    EXPECT_EQ(machine.Call([&] { return SendForm({gSetupHiiHandle}); }), EFI_NOT_FOUND);

    machine.Start([&] { SendForm({gSetupHiiHandle, driver.hiiHandle}); });
    EXPECT_TRUE(machine.Shows("First prompt"));
    for (const PAGE_INFO* page : Pages()) EXPECT_EQ(IsPagePresent(*page), page->pageIndex == PageIndex());
    EXPECT_EQ(PageAt(PageIndex())->flags, 0u);
}

}  // namespace

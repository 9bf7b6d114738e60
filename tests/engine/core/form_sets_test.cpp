#include <ctime>
#include <random>

#include "engine/core/conditions.h"
#include "engine/core/control_defaults.h"
#include "engine/core/forms/form_sets.h"
#include "engine/core/forms/table_editing.h"
#include "engine/core/hii_protocols.h"
#include "engine/core/save.h"
#include "engine/core/setup_image.h"
#include "platform/uefi/private/form_ids.h"
#include "tests/engine/core/engine_test.h"
#include "tests/sim/firmware/hii_database.h"

namespace {

using namespace ifr;

class FormSetTest : public EngineTest {
protected:
    uint16_t ParentForm(uint16_t formId) const { return PageAt(PageAt(PageIndex(formId))->parentPageIndex)->formId; }

    // A line for each page and control of the board's form set, with form ids in place of page indexes.
    static std::vector<std::string> DescribeBoardForms() {
        const auto formOf = [](uint16_t pageIndex) { return PageAt(pageIndex) ? PageAt(pageIndex)->formId : 0; };
        std::vector<std::string> lines;
        for (const PAGE_INFO* page : Pages()) {
            if (!IsPagePresent(*page) || FormSetOfPage(*page).guid != SetupFormSetGuid) continue;
            lines.push_back(sim::Printf("form %d title %d", page->formId, page->title));
            for (const CONTROL_INFO* control : PageControls(page->pageIndex)) {
                lines.push_back(sim::Printf("%s: type %d help %d variable %d to %d condition %d",
                                            sim::ToUtf8(HiiText(control->hiiHandle, control->prompt)).c_str(),
                                            control->type, control->help, control->variableIndex,
                                            formOf(control->destinationPageIndex),
                                            control->condition ? control->condition->OpCode : 0));
            }
        }
        return lines;
    }

    // Only the compiled pages carry access classes.
    static bool AnyControlHasAccessClass() {
        return std::ranges::any_of(Pages(), [](const PAGE_INFO* page) {
            return std::ranges::any_of(PageControls(page->pageIndex), &CONTROL_INFO::AccessClass);
        });
    }

    void ChangeBoardPackage(const std::function<void(Bytes& opcodes)>& change) {
        const EFI_HII_HANDLE handle = PageAt(1)->hiiHandle;
        const auto package = FindFormSet(handle)->package.Bytes().subspan(kFormPackageHeaderSize);
        Bytes opcodes(package.begin(), package.end());
        change(opcodes);
        machine.hii.Update(handle,
                           sim::HiiPackageList(SetupFormSetGuid, {sim::HiiPackage(EFI_HII_PACKAGE_FORMS, opcodes)}));
    }
};

TEST_F(FormSetTest, UnknownFormSetsOfAnAcceptedClassBecomeDynamicPages) {
    StartEngine();
    const uint64_t ofTheBoard = gDynamicPageCount;
    FormDriver second(2), otherClass(3);
    second.Publish(second.FormSet(u"Second", Form(7, second.Text(u"Form title"), {})));
    otherClass.Publish(FormSet(otherClass.guid, 0, Form(1, 0, {}), otherClass.guid));
    StartWithForms({Form(1, 0, Ref(2)), Form(2, 0, {})});

    EXPECT_EQ(machine.Variable<uint64_t>(u"DynamicPageCount"), ofTheBoard + 2);
    const PAGE_INFO& first = *PageAt(FindPageOfForm(second.guid, 7).value());
    EXPECT_EQ(first.flags, 0x21u);
    EXPECT_EQ(HiiText(first.hiiHandle, first.title), u"Second");
    EXPECT_EQ(PageAt(PageIndex(1))->flags, 0x21u);
    EXPECT_EQ(PageAt(PageIndex(2))->flags, 0u);
    EXPECT_FALSE(FindFirstPageOfFormSet(otherClass.guid));
}

TEST_F(FormSetTest, EveryFormSetOfAPackageIsParsed) {
    StartEngine();
    const uint64_t ofTheBoard = gDynamicPageCount;
    FormDriver second(2), otherClass(3), third(4);
    const uint16_t secondTitle = driver.Text(u"Second"), thirdTitle = driver.Text(u"Third");
    driver.Publish({driver.FormSet(u"Test Driver", Form(1, 0, CheckBox({.id = 1}))),
                    FormSet(second.guid, secondTitle, Form(1, 0, CheckBox({.id = 2}))),
                    FormSet(otherClass.guid, 0, Form(1, 0, {}), otherClass.guid),
                    FormSet(third.guid, thirdTitle, Form(5, 0, {}))});
    StartEngine();

    // Each form set that was parsed counts, as the pages list one entry for each.
    EXPECT_EQ(machine.Variable<uint64_t>(u"DynamicPageCount"), ofTheBoard + 3);
    for (const auto& [guid, formId, title] :
         {std::tuple{driver.guid, 1, u"Test Driver"}, {second.guid, 1, u"Second"}, {third.guid, 5, u"Third"}}) {
        const PAGE_INFO& page = *PageAt(FindPageOfForm(guid, formId).value());
        EXPECT_EQ(page.flags, 0x21u);
        EXPECT_EQ(HiiText(page.hiiHandle, page.title), title);
    }
    EXPECT_FALSE(FindFirstPageOfFormSet(otherClass.guid));
    EXPECT_EQ(PageControls(FindPageOfForm(second.guid, 1).value()).front()->questionId, 2);
}

// A database copies out a whole package list, its strings and fonts too, for each export. Building the setup data
// exports each list of forms once into one buffer, and twice only where the list is larger than all before it; lists
// without forms, such as setup's own strings, not at all.
TEST_F(FormSetTest, BuildingExportsEachListOfFormsOnceWhereItFitsTheLastBuffer) {
    FormDriver second(2);
    second.Publish(second.FormSet(u"Second", Form(1, 0, CheckBox({.id = 2}))));
    StartWith(CheckBox({.id = 1}));
    size_t expected = 0, largest = 0;
    ASSERT_GT(ListAllPackageLists().size(), ListAllPackageLists(EFI_HII_PACKAGE_FORMS).size());
    for (const EFI_HII_HANDLE handle : ListAllPackageLists(EFI_HII_PACKAGE_FORMS)) {
        size_t size = 0;
        ASSERT_EQ(gHiiDatabase->ExportPackageLists(gHiiDatabase, handle, &size, nullptr), EFI_BUFFER_TOO_SMALL);
        expected += size > largest ? 2 : 1;
        largest = std::max(largest, size);
    }
    const size_t& exports = sim::HiiDatabase::Get().exports;
    const size_t before = exports;
    ASSERT_EQ(BuildSetupData(), EFI_SUCCESS);
    EXPECT_EQ(exports - before, expected);
    EXPECT_TRUE(FindPageOfForm(second.guid, 1));
    EXPECT_EQ(Question(1).questionId, 1);
}

TEST_F(FormSetTest, AChangedPackageIsParsedIntoTheSamePagesAsTheCompiledOnes) {
    StartEngine();
    ASSERT_TRUE(AnyControlHasAccessClass());
    const std::vector<std::string> compiled = DescribeBoardForms();
    ASSERT_GT(compiled.size(), 100u);

    ChangeBoardPackage([](Bytes& opcodes) {
        const Bytes extra = Op(EFI_IFR_DEFAULTSTORE_OP, {0, 0, 0, 0}).bytes;
        opcodes.insert(opcodes.end() - 2, extra.begin(), extra.end());
    });
    StartEngine();
    EXPECT_FALSE(AnyControlHasAccessClass());
    const std::vector<std::string> parsed = DescribeBoardForms();
    ASSERT_EQ(parsed.size(), compiled.size());
    for (size_t line = 0; line < parsed.size(); ++line) EXPECT_EQ(parsed[line], compiled[line]);
}

TEST_F(FormSetTest, CompiledPagesAfterADroppedFormSetAreRenumbered) {
    // The image is given a form set of one page in front of the board's, which is then installed with three.
    gCompiledFormSetList.push_back({driver.guid, 0, 0});
    gFormSetPackageLengths.resize(gCompiledFormSetList.size() - 1);
    StartEngine();
    const std::vector<std::string> before = DescribeBoardForms();
    const uint16_t lastParent = PageAt(PageAt(gCompiledPageList.size() - 1)->parentPageIndex)->formId;
    const uint16_t lastForm = gCompiledPageList.back().info.formId;
    FreeSetupData();
    const CompiledPage root = gCompiledPageList[1];
    gCompiledPageList[1].info.formSetIndex = static_cast<uint16_t>(gCompiledFormSetList.size() - 1);

    StartWithForms({Form(root.info.formId, 0, {}), Form(2, 0, {}), Form(3, 0, {})});
    EXPECT_EQ(PageIndex(3), 3);
    EXPECT_EQ(DescribeBoardForms(), std::vector(before.begin() + 1 + root.controlOffsets.size(), before.end()));
    EXPECT_EQ(PageAt(PageAt(FindPageOfForm(SetupFormSetGuid, lastForm).value())->parentPageIndex)->formId, lastParent);
    for (uint32_t index = 0; index < PageCount(); ++index) EXPECT_EQ(PageAt(index)->pageIndex, index);
}

TEST_F(FormSetTest, AFormHangsUnderItsLastLinkAndNoCircleCutsItOff) {
    FormDriver other(2);
    other.Publish(other.FormSet(u"Other", Form(9, 0, CheckBox({.id = 4}))));
    StartWithForms({Form(1, 0, {Ref(2), Ref(77), Ref(other.guid, 9, 4)}), Form(2, 0, {Ref(3), Ref(1), Ref(2)}),
                    Form(3, 0, {}), Form(4, 0, Ref(5)), Form(5, 0, Ref(4)), Form(6, 0, {})});

    for (const auto& [form, parent] : {std::pair{2, 1}, {3, 2}, {4, 1}, {5, 4}, {6, 1}})
        EXPECT_EQ(ParentForm(form), parent) << form;
    EXPECT_EQ(Controls()[0]->destinationPageIndex, PageIndex(2));
    EXPECT_EQ(Controls()[1]->destinationPageIndex, kMainPageIndex);
    const PAGE_INFO& target = *PageAt(Controls()[2]->destinationPageIndex);
    EXPECT_EQ(target.hiiHandle, other.hiiHandle);
    EXPECT_EQ(target.parentPageIndex, PageIndex(1));
    EXPECT_EQ(Controls()[2]->destinationQuestionId, 4);
}

TEST_F(FormSetTest, ControlsTakeTypeAndFlagsFromTheirOpcodes) {
    const Opcodes always = Op(EFI_IFR_TRUE_OP);
    StartWith({Subtitle(0, CheckBox({.id = 1, .flags = EFI_IFR_FLAG_RESET_REQUIRED})),
               Numeric({.id = 2, .flags = EFI_IFR_FLAG_CALLBACK}, 0,
                       {Op(EFI_IFR_REFRESH_OP, {3}), InconsistentIf(0, always)}),
               Date({.id = 3, .varStore = 0}, EFI_QF_STORAGE_TIME), SuppressIf(EqIdVal(1, 11), Action({.id = 4})),
               Op(EFI_IFR_LOCKED_OP), String({.id = 5}, 4, Op(EFI_IFR_REFRESH_OP, {60})), Op(EFI_IFR_MODAL_TAG_OP)});

    const std::pair<uint16_t, uint32_t> expected[] = {
        {CONTROL_TYPE_SUBTITLE, 0x01},  {CONTROL_TYPE_CHECKBOX, 0x09},
        {CONTROL_TYPE_NUMERIC, 0x0F21}, {CONTROL_TYPE_INCONSISTENT_IF, 0x01},
        {CONTROL_TYPE_DATE, 0x0501},    {CONTROL_TYPE_ACTION, 0x0101},
        {CONTROL_TYPE_NONE, 0x01},      {CONTROL_TYPE_STRING, 0xFF11},
        {CONTROL_TYPE_NONE, 0x11}};
    ASSERT_EQ(Controls().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(std::pair(Controls()[i]->type, Controls()[i]->flags), expected[i]) << i;
    EXPECT_EQ(Controls()[3]->question, nullptr);
    EXPECT_EQ(Question(5).condition, nullptr);
    EXPECT_TRUE(IsPageModal(PageIndex()));
}

TEST_F(FormSetTest, EachNameOfANameValueStoreIsAVariable) {
    const uint16_t speed = driver.Text(u"Speed"), label = driver.Text(u"Label");
    driver.reply = u"=004f004B";
    StartWithForms({NameValueStore(driver.guid, 2),
                    Form(1, 0,
                         {Numeric({.id = 1, .offset = speed, .varStore = 2}, EFI_IFR_TYPE_NUM_SIZE_32),
                          String({.id = 2, .offset = label, .varStore = 2}, 20),
                          SuppressIf({Op(EFI_IFR_QUESTION_REF1_OP, {1, 0}), Number(0x004F004B), Op(EFI_IFR_EQUAL_OP)},
                                     CheckBox({.id = 3}))})});
    EXPECT_EQ(Value(1), 0x004F004Bu);
    EXPECT_EQ(TextValue(2), u"OK");
    EXPECT_EQ(std::u16string(VariableAt(Question(3).variableIndex)->name), u"Store");
    EXPECT_EQ(GetControlConditionState(Question(3)), COND_SUPPRESS);

    Set(1, 0xAB);
    EXPECT_EQ(GetControlConditionState(Question(3)), COND_NONE);
    NoteValueChanged(Question(2).variableIndex);
    ASSERT_TRUE(SaveChanges());
    // The names follow a header that names none, and nothing follows the value.
    for (const char* ending : {"&Speed=000000AB", "&Label=004F004B"}) {
        EXPECT_TRUE(std::ranges::any_of(machine.routing.routed, [&](const std::string& text) {
            return text.ends_with(ending) && text.find("&NAME=&PATH=") != text.npos;
        })) << ending;
    }
}

TEST_F(FormSetTest, MalformedPackagesAreRefusedAndTheOthersShown) {
    Opcodes zeroLength = Op(EFI_IFR_TRUE_OP), tooLong = Op(EFI_IFR_TRUE_OP), neverClosed = Op(EFI_IFR_TRUE_OP);
    zeroLength.bytes[1] = 0;
    tooLong.bytes[1] = 100;
    neverClosed.bytes[1] |= 0x80;
    std::list<FormDriver> broken;
    for (const Opcodes& fault : {zeroLength, tooLong, neverClosed, Op(EFI_IFR_ONE_OF_OP, {1, 0}),
                                 Op(EFI_IFR_VARSTORE_OP), Op(EFI_IFR_EQ_ID_VAL_LIST_OP, {1, 0, 200, 0, 1, 0})}) {
        FormDriver& other = broken.emplace_back(static_cast<uint8_t>(10 + broken.size()));
        other.Publish(other.FormSet(u"Broken", Form(1, 0, fault)));
    }
    FormDriver& mapWithoutMethod = broken.emplace_back(9);
    mapWithoutMethod.Publish(mapWithoutMethod.FormSet(u"Broken", Op(EFI_IFR_FORM_MAP_OP, {1, 0}, {})));

    StartWith(CheckBox({.id = 1}));
    EXPECT_EQ(Controls().size(), 1u);
    for (const FormDriver& other : broken) EXPECT_FALSE(FindFirstPageOfFormSet(other.guid)) << int{other.guid.Data4[7]};
}

TEST_F(FormSetTest, NoDamageToAPackageMakesTheEngineReadOutsideIt) {
    const Opcodes whole = driver.FormSetOfEveryKind(u"Damaged");
    driver.Publish(whole);
    std::mt19937 random(1);
    for (int round = 0; round < 300; ++round) {
        Opcodes damaged = whole;
        for (int hit = 0; hit < 2; ++hit)
            damaged.bytes[random() % damaged.bytes.size()] = static_cast<uint8_t>(random() % 0x90);
        driver.Update(damaged);
        ASSERT_EQ(BuildSetupData(), EFI_SUCCESS);
        for (const PAGE_INFO* page : Pages()) {
            if (page->hiiHandle != driver.hiiHandle) continue;
            for (const CONTROL_INFO* control : PageControls(page->pageIndex)) {
                GetControlConditionState(*control);
                GetOptionList(*control);
                GetSpecialControlValue(*control);
                LoadPageDefaults(*control, 0);
            }
        }
    }
}

TEST_F(FormSetTest, ParsingTakesTimeInProportionToTheQuestions) {
    const auto timeToBuild = [this](uint16_t questions) {
        Opcodes statements;
        for (uint16_t id = 1; id <= questions; ++id) {
            statements += GrayOutIf(EqIdVal(1, 1),
                                    OneOf({.id = id}, 0, {Option(0, 0, 0, EFI_IFR_OPTION_DEFAULT), Option(0, 0, 1)}));
        }
        driver.Update(driver.FormSet(u"Large", Form(1, 0, SuppressIf(EqIdVal(1, 2), statements))));
        // Processor time and the best of three, so that a busy host does not decide; in batches, since that clock is
        // coarse.
        const int builds = 20000 / questions;
        std::clock_t best = std::numeric_limits<std::clock_t>::max();
        for (int batch = 0; batch < 3; ++batch) {
            FreeSetupData();
            const std::clock_t start = std::clock();
            for (int build = 0; build < builds; ++build) EXPECT_EQ(BuildSetupData(), EFI_SUCCESS);
            best = std::min(best, (std::clock() - start) / builds);
        }
        return best;
    };
    StartWith({});
    const std::clock_t small = timeToBuild(500);
    const std::clock_t large = timeToBuild(5000);
    ASSERT_EQ(Controls().size(), 5000u);
    RecordProperty("microseconds", sim::Printf("%ld, %ld", small, large));
    EXPECT_LE(large, 12 * small);
}

}  // namespace

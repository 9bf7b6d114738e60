#include "engine/core/conditions.h"

#include "engine/boot/security/passwords.h"
#include "engine/core/expressions/expressions.h"
#include "engine/core/save.h"
#include "tests/engine/core/engine_test.h"

namespace {

using namespace ifr;
using ConditionTest = EngineTest;

const Opcodes kTrue = Op(EFI_IFR_TRUE_OP);
const Opcodes kFalse = Op(EFI_IFR_FALSE_OP);

TEST_F(ConditionTest, FollowsTheQuestionItNamesUnlessTheControlHasAnAccessClass) {
    driver.store[0] = 1;
    StartWithForms(
        {Form(1, 0, SuppressIf(EqIdVal(1, 1), CheckBox({.id = 2, .offset = 1}))), Form(2, 0, Numeric({.id = 1}))});
    EXPECT_EQ(GetControlConditionState(Question(2)), COND_SUPPRESS);
    Set(1, 0);
    EXPECT_EQ(GetControlConditionState(Question(2)), COND_NONE);

    Set(1, 1);
    for (const auto& [accessClass, forUser] : {std::pair{1u, COND_NONE}, {2u, COND_GRAYOUT}, {3u, COND_SUPPRESS}}) {
        CONTROL_INFO control = Question(2);
        control.flags |= accessClass << 1;
        gAccessLevel = ACCESS_LEVEL_USER;
        EXPECT_EQ(GetControlConditionState(control), forUser);
        gAccessLevel = ACCESS_LEVEL_ADMIN;
        EXPECT_EQ(GetControlConditionState(control), COND_NONE);
    }
}

TEST_F(ConditionTest, OnlyTheConditionsAroundAControlCountAndSuppressionWins) {
    const auto box = [](uint16_t id) { return CheckBox({.id = id}); };
    StartWithForms({Form(1, 0,
                         {GrayOutIf(kTrue, {SuppressIf(kTrue, box(1)), box(2)}),
                          SuppressIf(kFalse, {GrayOutIf(kTrue, box(3)), box(4)}), SuppressIf({kTrue, kTrue}, box(5))}),
                    GrayOutIf(kTrue, Form(2, 0, box(6))), Form(3, 0, box(7))});
    const CONDITION_STATE expected[] = {COND_SUPPRESS, COND_GRAYOUT, COND_GRAYOUT, COND_NONE,
                                        COND_NONE,     COND_GRAYOUT, COND_NONE};
    for (uint16_t id = 1; id <= std::size(expected); ++id)
        EXPECT_EQ(GetControlConditionState(Question(id)), expected[id - 1]) << id;
}

TEST_F(ConditionTest, SuppressedOptionsAreLeftOut) {
    constexpr uint8_t kWord = EFI_IFR_TYPE_NUM_SIZE_16;
    StartWith({OneOf({.id = 1}, kWord,
                     {SuppressIf(kTrue, Option(10, kWord, 0x100)), Option(11, kWord, 0x101),
                      SuppressIf(kFalse, {SuppressIf(kTrue, Option(12, kWord, 0x102)), Option(13, kWord, 0x103)})}),
               CheckBox({.id = 2})});
    const OptionList options = GetOptionList(Question(1));
    EXPECT_EQ(options.tokens, (std::vector<uint16_t>{11, 13}));
    EXPECT_EQ(options.values, (std::vector<uint64_t>{0x101, 0x103}));
    const OptionList box = GetOptionList(Question(2));
    EXPECT_EQ(HiiText(box.hiiHandle, box.tokens.at(1)), u"Enabled");
}

TEST_F(ConditionTest, ATrueNoSubmitCheckStopsTheSaveEvenUnderAFalseCondition) {
    StartWith({Numeric({.id = 1}), SuppressIf(kFalse, {NoSubmitIf(driver.Text(u"Never"), kFalse),
                                                       NoSubmitIf(driver.Text(u"Seven is unlucky"), EqIdVal(1, 7))})});
    Set(1, 7);
    machine.nvram.writes.clear();
    bool saved = true;
    machine.Start([&] { saved = SaveChanges(); });
    EXPECT_TRUE(machine.Shows("Submit error"));
    EXPECT_TRUE(machine.Shows("Seven is unlucky"));
    machine.Press(Key::Enter);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(machine.nvram.writes.empty());
    EXPECT_TRUE(machine.routing.routed.empty());

    Set(1, 8);
    EXPECT_TRUE(SaveChanges());
    EXPECT_EQ(driver.store[0], 8);
}

// A check in a question's scope stands under the question's conditions: hidden or greyed, it holds up no save.
TEST_F(ConditionTest, AChecksQuestionDecidesWhetherItHoldsUpTheSave) {
    const auto guarded = [&](uint16_t id, uint16_t offset) {
        return Numeric({.id = id, .offset = offset}, 0,
                       {InconsistentIf(0, kFalse), NoSubmitIf(driver.Text(u"Not seven"), EqIdVal(id, 7))});
    };
    StartWith({SuppressIf(kTrue, guarded(1, 0)), GrayOutIf(kTrue, guarded(2, 1)), SuppressIf(kFalse, guarded(3, 2))});
    Set(1, 7);
    Set(2, 7);
    EXPECT_TRUE(SaveChanges());
    EXPECT_EQ(driver.store[0], 7);
    EXPECT_EQ(driver.store[1], 7);

    Set(3, 7);
    bool saved = true;
    machine.Start([&] { saved = SaveChanges(); });
    EXPECT_TRUE(machine.Shows("Not seven"));
    machine.Press(Key::Enter);
    EXPECT_FALSE(saved);
}

// A check in a statement's scope makes no control, so it must not stand in for the question's own.
TEST_F(ConditionTest, CheckInsideATextDoesNotTakeTheQuestionsPlace) {
    const Opcodes text = Op(EFI_IFR_TEXT_OP, {0, 0, 0, 0, 0, 0}, NoSubmitIf(driver.Text(u"Not mine"), kTrue));
    StartWith(SuppressIf(kFalse, {text, Numeric({.id = 1}, 0, NoSubmitIf(driver.Text(u"Seven"), EqIdVal(1, 7)))}));
    Set(1, 8);
    EXPECT_TRUE(SaveChanges());
    EXPECT_EQ(driver.store[0], 8);

    Set(1, 7);
    bool saved = true;
    machine.Start([&] { saved = SaveChanges(); });
    EXPECT_TRUE(machine.Shows("Seven"));
    EXPECT_FALSE(machine.Shows("Not mine"));
    machine.Press(Key::Enter);
    EXPECT_FALSE(saved);
}

TEST_F(ConditionTest, ThisInAValidityCheckIsItsQuestion) {
    const Opcodes self = Op(EFI_IFR_THIS_OP);
    StartWith({Numeric({.id = 1}, 0, InconsistentIf(0, {self, Number(9), Op(EFI_IFR_GREATER_THAN_OP)})),
               String({.id = 2, .offset = 2}, 4,
                      InconsistentIf(0, {self, Op(EFI_IFR_LENGTH_OP), Number(2), Op(EFI_IFR_LESS_THAN_OP)}))});
    for (const size_t check : {1, 3}) EXPECT_EQ(GetControlConditionState(*Controls()[check]), COND_NONE);
    Set(1, 10);
    Set(2, 'x');
    for (const size_t check : {1, 3}) EXPECT_EQ(GetControlConditionState(*Controls()[check]), COND_INCONSISTENT);
}

TEST_F(ConditionTest, EvaluatesEveryKindOfOperator) {
    const auto text = [&](const char16_t* string) { return StringRef(driver.Text(string)); };
    const auto is = [&](const Opcodes& expression, const char16_t* string) {
        return Opcodes{expression, text(string), Op(EFI_IFR_EQUAL_OP)};
    };
    const auto rule = [](uint8_t id) { return Op(EFI_IFR_RULE_REF_OP, {id}); };
    constexpr auto kFails = std::nullopt;
    const std::vector<std::pair<Opcodes, std::optional<uint64_t>>> cases = {
        {{Op(EFI_IFR_ONES_OP), Op(EFI_IFR_ZERO_OP), Op(EFI_IFR_GREATER_THAN_OP)}, 1},
        {{Number(4), Number(4), Op(EFI_IFR_LESS_EQUAL_OP)}, 1},
        {{Number(5), Number(64), Op(EFI_IFR_SHIFT_LEFT_OP)}, 5},
        {{Number(17), Number(0x100000005), Op(EFI_IFR_MODULO_OP)}, 2},
        {{Number(9), Number(2), Op(EFI_IFR_SUBTRACT_OP), Op(EFI_IFR_DUP_OP), Op(EFI_IFR_MULTIPLY_OP)}, 49},
        {{Number(1), Number(0), Op(EFI_IFR_DIVIDE_OP)}, kFails},
        {{kTrue, Number(1), Number(2), Op(EFI_IFR_CONDITIONAL_OP)}, 2},
        {{kTrue, kFalse, Op(EFI_IFR_NOT_OP), Op(EFI_IFR_AND_OP)}, 1},
        {{kTrue, Number(1), Op(EFI_IFR_OR_OP)}, kFails},
        {{Number(1), Number(2)}, kFails},
        {Op(EFI_IFR_ADD_OP), kFails},
        {Op(EFI_IFR_EQ_ID_VAL_LIST_OP, {1, 0, 2, 0, 41, 0, 42, 0}), 1},
        {{Number(1), Op(EFI_IFR_QUESTION_REF2_OP)}, 42},
        {{Number(100), rule(1), Op(EFI_IFR_ADD_OP)}, 142},
        {rule(2), kFails},
        {rule(9), kFails},
        {{text(u"0x1f"), Op(EFI_IFR_TO_UINT_OP)}, 31},
        {{text(u"31"), Op(EFI_IFR_TO_UINT_OP)}, 31},
        {{text(u"true"), Op(EFI_IFR_TO_BOOLEAN_OP)}, 1},
        {{text(u"same"), Number(1), Op(EFI_IFR_EQUAL_OP)}, kFails},
        {is({Number(255), Op(EFI_IFR_TO_STRING_OP, {3})}, u"FF"), 1},
        {is({text(u"ab"), text(u"cd"), Op(EFI_IFR_CATENATE_OP), Op(EFI_IFR_TO_UPPER_OP)}, u"ABCD"), 1},
        {is({text(u"abcdef"), Number(4), Number(9), Op(EFI_IFR_MID_OP)}, u"ef"), 1},
        {is({text(u"a, b, c"), text(u", "), Number(1), Op(EFI_IFR_TOKEN_OP)}, u"b"), 1},
        {is({text(u"a"), text(u","), Op(EFI_IFR_ONES_OP), Op(EFI_IFR_TOKEN_OP)}, u""), 1},
        {{text(u"aXbx"), text(u"x"), Number(0), Op(EFI_IFR_FIND_OP, {1})}, 1},
        {{text(u"abc"), text(u"x"), Number(0), Op(EFI_IFR_FIND_OP, {0})}, UINT64_MAX},
        {{text(u"ab12"), text(u"09"), Number(0), Op(EFI_IFR_SPAN_OP, {0})}, 2},
        {{text(u"b*t"), text(u"boot"), Op(EFI_IFR_MATCH_OP)}, 1},
    };
    driver.store[0] = 42;
    StartWith({Numeric({.id = 1}), Rule(1, Op(EFI_IFR_QUESTION_REF1_OP, {1, 0})), Rule(2, rule(3)), Rule(3, rule(2))});

    for (size_t i = 0; i < cases.size(); ++i) {
        const Opcodes condition = SuppressIf(cases[i].first, {});
        VALUE_STACK_ENTRY result;
        const EFI_STATUS status =
            EvaluateCondition(reinterpret_cast<const Opcode*>(condition.bytes.data()), Question(1), result);
        EXPECT_EQ(EFI_ERROR(status) ? std::nullopt : std::optional(result.value), cases[i].second) << "case " << i;
    }
}

TEST_F(ConditionTest, ReadAndWriteExpressionsOfAStandardMapComputeTheValue) {
    const auto storeByte = [](uint8_t opcode, uint8_t offset) { return Op(opcode, {kVarStoreId, 0, offset, 0, 0}); };
    const Opcodes read = Op(EFI_IFR_READ_OP);
    driver.store[8] = 17;
    StartWithForms(StandardFormMap(
        1, 0,
        {Numeric({.id = 1, .offset = 0}, 0, {read, storeByte(EFI_IFR_GET_OP, 8), Number(5), Op(EFI_IFR_MODULO_OP)}),
         Numeric({.id = 2, .offset = 1}, 0, {read, Number(1), Number(30), Number(40), Op(EFI_IFR_CONDITIONAL_OP)}),
         Numeric({.id = 3, .offset = 2}, 0,
                 {read, Number(2), Op(EFI_IFR_MAP_OP, {}, {Number(1), Number(2), Number(2), Number(60)}),
                  Op(EFI_IFR_WRITE_OP), Op(EFI_IFR_THIS_OP), storeByte(EFI_IFR_SET_OP, 3)})}));
    for (const CONTROL_INFO* control : Controls()) GetControlConditionState(*control);
    const Bytes cached = GetCachedVariable(Question(1).variableIndex);
    EXPECT_EQ(Bytes(cached.begin(), cached.begin() + 4), (Bytes{2, 40, 60, 60}));
}

}  // namespace

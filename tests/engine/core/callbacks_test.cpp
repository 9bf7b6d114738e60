/*
 * Exercises the conversation between the setup engine and the drivers that own its questions. A
 * test publishes forms through a simulated driver, scripts the driver's answer in onCallback, and
 * then triggers an action on one question or on the forms as a whole. What is checked is what the
 * driver saw, which values the engine kept in its cached variables, and how much work the
 * firmware's databases had to do. While a callback runs, the driver can read and write the working
 * values as browser data; several tests rest on that happening inside the callback. Driver store,
 * cache and variables are separate places, and many checks compare them.
 */
#include "engine/core/callbacks.h"

#include "engine/boot/security/password_hash.h"
#include "engine/boot/security/passwords.h"
#include "engine/core/action_requests.h"
#include "engine/core/form_browser.h"
#include "engine/core/forms/refresh_events.h"
#include "engine/core/hii_protocols.h"
#include "engine/core/hii_strings.h"
#include "engine/core/questions.h"
#include "engine/core/support.h"
#include "platform/runtime/byte_writer.h"
#include "tests/engine/core/engine_test.h"
#include "tests/sim/firmware/hii_database.h"
#include "tests/sim/firmware/hii_routing.h"

namespace {

using namespace ifr;
constexpr uint8_t kCallback = EFI_IFR_FLAG_CALLBACK;

// Extends the engine fixture with the steps that the pages perform around a change, so the tests
// can call the callbacks without drawing a page.
class CallbackTest : public EngineTest {
protected:
    // As the pages change a value.
    EFI_STATUS Change(uint16_t id, uint64_t value) {
        // The old value has to be saved before Set replaces it, since a refusal restores it and
        // the driver is shown it during the first call.
        SaveOldQuestionValue(&Question(id));
        Set(id, value);
        return CallQuestionCallback(Question(id), id, ENGINE_ACTION_CHANGING);
    }

    // Writes text as a question stores it, at the question's full width, and hands back the status
    // so that the caller can assert on it. It raises no callback.
    EFI_STATUS TryWriteText(uint16_t id, std::u16string_view text) const {
        const CONTROL_INFO& question = Question(id);
        const std::vector<uint8_t> value = TextToQuestionValue(text, GetQuestionWidth(question.question));
        return WriteQuestionValue(question.variableIndex, GetVarStoreOffset(question), value.size(), value.data());
    }

    void AnswerChangingWith(EFI_BROWSER_ACTION_REQUEST request) {
        gCurrentPageIndex = PageIndex();
        // The request is captured by value because the lambda is still in use after this method
        // has returned. It is given only for CHANGING, so the CHANGED call that follows does not
        // ask a second time.
        driver.onCallback = [request](FormDriver::Call& call) {
            if (call.action == EFI_BROWSER_ACTION_CHANGING) call.request = request;
            return EFI_SUCCESS;
        };
    }
};

TEST_F(CallbackTest, TheDriverSeesTheOldValueWhileItJudgesTheNewOne) {
    driver.store.resize(1);
    StartWith(CheckBox({.id = 1, .flags = kCallback}));
    std::vector<std::string> seen;
    driver.onCallback = [&](FormDriver::Call& call) {
        seen.push_back(sim::Printf("%zu %lu %s", call.action, call.number, driver.BrowserData().c_str()));
        return EFI_SUCCESS;
    };
    EXPECT_EQ(Change(1, 1), EFI_SUCCESS);
    // Each entry holds the action, the proposed value and the browser data. During CHANGING,
    // action 0, the data still reads 00 although the proposed value is 1; by CHANGED, action 1, it
    // reads 01.
    EXPECT_EQ(seen, (std::vector<std::string>{"0 1 OFFSET=0&WIDTH=1&VALUE=00", "1 1 OFFSET=0&WIDTH=1&VALUE=01"}));
    EXPECT_EQ(Value(1), 1u);
    // Browser data belongs to a running callback, so the same request made outside one is refused.
    EXPECT_EQ(driver.BrowserData(), "EFI_UNSUPPORTED");
}

TEST_F(CallbackTest, TheDriverMayRefuseOrCorrectTheValue) {
    StartWith(Numeric({.id = 1, .flags = kCallback}));
    driver.onCallback = [](FormDriver::Call&) { return EFI_ACCESS_DENIED; };
    EXPECT_EQ(Change(1, 1), EFI_ACCESS_DENIED);
    EXPECT_EQ(Value(1), 0u);
    // A refusal ends the exchange: the driver gets no CHANGED for a value that was not accepted.
    EXPECT_EQ(driver.calls.size(), 1u);

    // A driver that acts only on CHANGED leaves CHANGING to the browser.
    driver.onCallback = [](FormDriver::Call& call) {
        return call.action == EFI_BROWSER_ACTION_CHANGED ? EFI_SUCCESS : EFI_UNSUPPORTED;
    };
    // Clearing the record makes index 1 below the CHANGED call of this change.
    driver.calls.clear();
    EXPECT_EQ(Change(1, 7), EFI_SUCCESS);
    EXPECT_EQ(Value(1), 7u);
    ASSERT_EQ(driver.calls.size(), 2u);
    EXPECT_EQ(driver.calls[1].action, EFI_BROWSER_ACTION_CHANGED);
    EXPECT_EQ(driver.calls[1].number, 7u);

    driver.onCallback = [](FormDriver::Call& call) {
        // The driver writes into the value it was handed, and its 50 replaces the 99 that was
        // entered.
        call.value->u8 = 50;
        return EFI_SUCCESS;
    };
    EXPECT_EQ(Change(1, 99), EFI_SUCCESS);
    EXPECT_EQ(Value(1), 50u);
}

TEST_F(CallbackTest, AValueThatCannotBeReadIsNotSentAsZeros) {
    // Set before the forms are loaded, so the driver's store cannot be read from the start and the
    // engine has no value to offer. The callback must fail without reaching the driver.
    driver.extractStatus = EFI_DEVICE_ERROR;
    StartWith(Numeric({.id = 1, .flags = kCallback}));
    EXPECT_TRUE(EFI_ERROR(CallQuestionCallback(Question(1), 1, ENGINE_ACTION_CHANGING)));
    EXPECT_TRUE(driver.calls.empty());
}

// A question with varstore 0 has no place in any variable. Its value still travels to the driver
// and back, and a refusal of 5 brings back the 77 that was accepted before.
TEST_F(CallbackTest, AQuestionWithoutAVarStoreReachesItsDriverAndNoVariable) {
    StartWith(Numeric({.id = 1, .flags = kCallback, .varStore = 0}));
    // A missing variable could be mistaken for index 0, so the first variable is compared before
    // and after the change.
    const Bytes firstVariable = GetCachedVariable(0);
    EXPECT_EQ(Change(1, 77), EFI_SUCCESS);
    EXPECT_EQ(driver.calls.at(0).number, 77u);
    EXPECT_EQ(GetCachedVariable(0), firstVariable);
    // The browser keeps the value for the driver, which refused none of it.
    EXPECT_EQ(Value(1), 77u);
    driver.onCallback = [](FormDriver::Call&) { return EFI_ACCESS_DENIED; };
    EXPECT_EQ(Change(1, 5), EFI_ACCESS_DENIED);
    EXPECT_EQ(Value(1), 77u);
}

// As a network driver's save action, which asks for "its" data without naming a varstore and applies what it gets.
TEST_F(CallbackTest, ADriverAskingFromAQuestionWithoutAVarStoreGetsItsOwnStore) {
    driver.store = {1, 2};
    StartWith({Action({.id = 1, .flags = kCallback, .varStore = 0}), Numeric({.id = 2})});
    Set(2, 9);
    std::string seen;
    driver.onCallback = [&](FormDriver::Call&) {
        seen = driver.BrowserData();
        return EFI_SUCCESS;
    };
    EXPECT_EQ(CallQuestionCallback(Question(1), 1, ENGINE_ACTION_CHANGING), EFI_SUCCESS);
    // The value is written as one number with the last byte first: byte 0 holds the new 9 and byte
    // 1 the driver's 2. The 9 was only set in the working values, so the driver is given those and
    // not its own stored 1.
    EXPECT_EQ(seen, "OFFSET=0&WIDTH=2&VALUE=0209");
}

TEST_F(CallbackTest, APasswordIsEncodedOnceAndLeftNowhereInClear) {
    StartWithForms({VarStore(ZELVKTSetupGuid, "ZELVKTSetup", sizeof(SETUP_PASSWORD_RECORD), 2),
                    Form(1, 0, Password({.id = 1, .flags = kCallback, .varStore = 2}, kSetupPasswordLength))});
    // The tests below read the password record, so the question must really have been matched to
    // the engine's password variable by the name and GUID of its store.
    ASSERT_EQ(Question(1).variableIndex, kPasswordVariable);
    std::vector<std::u16string> received;
    driver.onCallback = [&](FormDriver::Call& call) {
        received.push_back(HiiText(driver.hiiHandle, call.value->string));
        return EFI_SUCCESS;
    };
    // Hashed twice, or not at all, it would not match.
    const auto holdsEncoded = [&] { return PasswordHashMatches(u"open sesame", ReadPasswordRecord()->userPassword); };

    // The clear text is put in the working value first and only then saved as the old value, so
    // both places hold it when the callback starts.
    SaveNewQuestionValue(Question(1), BytesOfRange(u"open sesame"));
    SaveOldQuestionValue(&Question(1));
    EXPECT_EQ(CallQuestionCallback(Question(1), 1, ENGINE_ACTION_CHANGING), EFI_SUCCESS);
    // The driver gets the clear text in both of its calls, while the record ends up holding only
    // the encoded form.
    EXPECT_EQ(received, std::vector<std::u16string>(2, u"open sesame"));
    EXPECT_TRUE(holdsEncoded());
    // For a text question the number in the call is the id of the string that carried the
    // password. Once the callback is over, that string must be empty again.
    EXPECT_EQ(HiiGetString(driver.hiiHandle, static_cast<uint16_t>(driver.calls[0].number)), u"");

    // A later round over the forms meets the value already encoded and must leave it so.
    CallFormCallbacks(ENGINE_ACTION_RETRIEVE);
    EXPECT_TRUE(holdsEncoded());
}

// Each string made or written costs the firmware's database a rebuild of the language, and each one made stays in the
// driver's package: the text questions of a driver borrow the same few strings.
TEST_F(CallbackTest, TextQuestionsBorrowOneStringOfTheirDriversPackage) {
    StartWith({String({.id = 1, .flags = kCallback}, 8), String({.id = 2, .flags = kCallback}, 8)});
    std::vector<std::u16string> received;
    // The callback calls through this variable, so assigning a new lambda changes the driver's
    // behaviour while the recording stays in place.
    std::function<EFI_STATUS(FormDriver::Call&)> answer = [](FormDriver::Call&) { return EFI_SUCCESS; };
    driver.onCallback = [&](FormDriver::Call& call) {
        received.push_back(HiiText(driver.hiiHandle, call.value->string));
        return answer(call);
    };
    // Returns how many strings were written while one callback ran, whoever wrote them, which
    // includes the driver itself.
    const auto retrieve = [&](uint16_t id) {
        const size_t writesBefore = machine.hii.stringWrites;
        CallQuestionCallback(Question(id), id, ENGINE_ACTION_RETRIEVE);
        return machine.hii.stringWrites - writesBefore;
    };
    // Taken after the forms were published, so the strings made for those are not counted.
    const size_t newStringsBefore = machine.hii.newStrings;

    EXPECT_EQ(retrieve(1), 1u);
    EXPECT_EQ(retrieve(2), 0u);  // It holds the empty text already.
    ASSERT_EQ(TryWriteText(1, u"abc"), EFI_SUCCESS);
    // The string still holds the empty text, so the new abc costs one write; the repeat after it
    // finds abc in place and costs none.
    EXPECT_EQ(retrieve(1), 1u);
    EXPECT_EQ(retrieve(1), 0u);
    // A driver that leaves the action to the browser does nothing; one that fails may have written into the string.
    answer = [](FormDriver::Call&) { return EFI_UNSUPPORTED; };
    EXPECT_EQ(retrieve(1), 0u);
    answer = [&](FormDriver::Call& call) {
        SetPackageString(driver.hiiHandle, call.value->string, u"zzz");
        return EFI_DEVICE_ERROR;
    };
    // This one write is the driver's own zzz. The engine found abc still in place and wrote
    // nothing before the call.
    EXPECT_EQ(retrieve(1), 1u);
    answer = [](FormDriver::Call&) { return EFI_SUCCESS; };
    // After the failure the engine no longer relies on the string and writes abc again, which is
    // why the driver receives abc and not zzz.
    EXPECT_EQ(retrieve(1), 1u);

    EXPECT_EQ(received, (std::vector<std::u16string>{u"", u"", u"abc", u"abc", u"abc", u"abc", u"abc"}));
    EXPECT_EQ(machine.hii.newStrings - newStringsBefore, 1u);
    const auto sameId = [&](const FormDriver::Call& call) { return call.number == driver.calls.front().number; };
    // Both questions were handed over under one string id, in line with the single new string
    // counted above.
    EXPECT_TRUE(std::ranges::all_of(driver.calls, sameId));
}

// A driver that replaces its strings may now hold one of its own under the id that setup used.
TEST_F(CallbackTest, AStringOfADriverThatReplacedItsStringsIsNotUsedAgain) {
    StartWith(String({.id = 1, .flags = kCallback}, 8));
    CallQuestionCallback(Question(1), 1, ENGINE_ACTION_RETRIEVE);
    const auto used = static_cast<uint16_t>(driver.calls.at(0).number);
    // String ids start at 1, so a list of as many strings as the used id ends exactly on that id.
    // The last entry is therefore the one a careless reuse would overwrite.
    std::vector<std::u16string> strings(used, u"Another");
    strings.back() = u"The driver's own";
    machine.hii.Update(driver.hiiHandle, sim::HiiPackageList(driver.guid, {sim::HiiStringPackage("en-US", strings)}));

    std::u16string received;
    driver.onCallback = [&](FormDriver::Call& call) {
        received = HiiText(driver.hiiHandle, call.value->string);
        return EFI_SUCCESS;
    };
    ASSERT_EQ(TryWriteText(1, u"abc"), EFI_SUCCESS);
    CallQuestionCallback(Question(1), 1, ENGINE_ACTION_RETRIEVE);
    EXPECT_EQ(received, u"abc");
    // The engine takes another id after the replacement, and the driver's own text under the old
    // id is left untouched.
    EXPECT_NE(driver.calls.at(1).number, used);
    EXPECT_EQ(HiiText(driver.hiiHandle, used), u"The driver's own");
}

TEST_F(CallbackTest, BrowserDataIsSetAtItsOffsetAndNeverPastTheEnd) {
    driver.store = {1, 2, 3, 4};
    StartWith({Action({.id = 1, .flags = kCallback}), Numeric({.id = 2}, EFI_IFR_TYPE_NUM_SIZE_32)});
    // Holds what the driver does inside the callback. The lambda looks it up at call time, so each
    // step below assigns a new action and runs the same callback again.
    std::function<EFI_STATUS()> act;
    driver.onCallback = [&](FormDriver::Call&) { return act(); };
    const auto run = [&] { return CallQuestionCallback(Question(1), 1, ENGINE_ACTION_RETRIEVE); };

    act = [&] { return driver.SetBrowserData(u"OFFSET=1&WIDTH=1&VALUE=aa&OFFSET=3&WIDTH=4&VALUE=ccddeeff"); };
    EXPECT_EQ(run(), EFI_SUCCESS);
    // The byte at 1 becomes AA. The block of four at 3 is stored lowest byte first, so FF lands at
    // 3, the last byte of the store, and the other three fall past the end and are dropped.
    EXPECT_EQ(GetCachedVariable(Question(2).variableIndex), (Bytes{1, 0xAA, 3, 0xFF}));

    // A block without its value is refused, and the status that the driver returns comes back from
    // the callback.
    act = [&] { return driver.SetBrowserData(u"OFFSET=1&WIDTH=1"); };
    EXPECT_EQ(run(), EFI_INVALID_PARAMETER);
    // An offset past 64 bits is refused, not cut down to offset 1.
    act = [&] { return driver.SetBrowserData(u"OFFSET=10000000000000001&WIDTH=1&VALUE=bb"); };
    EXPECT_EQ(run(), EFI_INVALID_PARAMETER);
    EXPECT_EQ(GetCachedVariable(Question(2).variableIndex), (Bytes{1, 0xAA, 3, 0xFF}));

    act = [&] { return PushBlockToBrowser(Bytes{9, 8, 7, 6}, &driver.guid, u"Store"); };
    EXPECT_EQ(run(), EFI_SUCCESS);
    // The four bytes are read as one little endian number, so the first byte pushed, 9, is the
    // lowest.
    EXPECT_EQ(Value(2), 0x06070809u);
}

// Another browser's configuration of a store may be longer than memory allows: nothing is pushed then.
TEST_F(CallbackTest, BrowserDataTooLongForMemoryIsNotPushed) {
    // The configuration has 20,023 characters and a terminator, which makes 40,048 bytes and is
    // well above the largest block of 16,384 allowed below.
    constexpr size_t kLongConfiguration = 20000, kLargestBlock = 16 * 1024;
    StartWith(Numeric({.id = 1}));
    static EFI_FORM_BROWSER2_PROTOCOL other{};
    other.BrowserCallback = [](auto*, size_t* size, char16_t* results, bool, auto*, auto*) {
        const std::u16string configuration = u"OFFSET=0&WIDTH=1&VALUE=" + std::u16string(kLongConfiguration, u'0');
        const size_t needed = (configuration.size() + 1) * sizeof(char16_t);
        // Stores the needed size and compares the size that the caller passed in. This is the
        // usual two step protocol: the first call learns the length and the second brings a
        // buffer.
        if (std::exchange(*size, needed) < needed) return EFI_BUFFER_TOO_SMALL;
        std::ranges::copy(configuration, results);
        results[configuration.size()] = 0;
        return EFI_SUCCESS;
    };
    EFI_HANDLE ours = HandlesWith(EFI_FORM_BROWSER2_PROTOCOL::kGuid).at(0);
    auto* const browser = HandleProtocol<EFI_FORM_BROWSER2_PROTOCOL>(ours);
    // The engine's own browser is taken away so that a search for the protocol finds the other
    // one. It is put back on the same handle at the end.
    ASSERT_EQ(gBS->UninstallProtocolInterface(ours, &EFI_FORM_BROWSER2_PROTOCOL::kGuid, browser), EFI_SUCCESS);
    EFI_HANDLE others = nullptr;
    ASSERT_EQ(InstallProtocol(&other, &others), EFI_SUCCESS);

    // The limit is set only around the push, so the set-up before it and the clean-up after it can
    // allocate freely.
    machine.pool.FailLargerThan(kLargestBlock);
    EXPECT_EQ(PushBlockToBrowser(Bytes{1}, &driver.guid, u"Store"), EFI_OUT_OF_RESOURCES);
    machine.pool.StopFailing();
    // Running out of memory must be reported to the caller, not treated as a fatal error.
    EXPECT_FALSE(machine.IsHalted());
    gBS->UninstallProtocolInterface(others, &EFI_FORM_BROWSER2_PROTOCOL::kGuid, &other);
    InstallProtocol(browser, &ours);
}

TEST_F(CallbackTest, TheCallbacksOfTheFormsReadTheSameValuesWithOneConversion) {
    driver.store = {1, 2, 3, 4};
    StartWith({Numeric({.id = 1, .offset = 0, .flags = kCallback}), Numeric({.id = 2, .offset = 1, .flags = kCallback}),
               Numeric({.id = 3, .offset = 2, .flags = kCallback})});
    std::vector<std::string> seen;
    driver.onCallback = [&](FormDriver::Call& call) {
        seen.push_back(driver.BrowserData());
        // The second question changes the last byte, so the third reading has to differ from the
        // first two.
        return call.questionId == 2 ? driver.SetBrowserData(u"OFFSET=3&WIDTH=1&VALUE=09") : EFI_SUCCESS;
    };
    // A reference to the live counter, so that each check below reads the current count.
    const size_t& conversions = sim::HiiRouting::Get().blockConversions;
    const size_t before = conversions;
    CallFormCallbacks(ENGINE_ACTION_RETRIEVE);
    const std::string first = "OFFSET=0&WIDTH=4&VALUE=04030201", changed = "OFFSET=0&WIDTH=4&VALUE=09030201";
    EXPECT_EQ(seen, (std::vector<std::string>{first, first, changed}));
    // The first two readings share one conversion. The write by question 2 makes the kept text out
    // of date, and the third reading costs the second one.
    EXPECT_EQ(conversions - before, 2u);

    // A single callback asks routing for each reading, and the next round of the forms' callbacks starts afresh
    // (where setting the same byte again changes nothing).
    seen.clear();
    EXPECT_EQ(CallQuestionCallback(Question(1), 1, ENGINE_ACTION_RETRIEVE), EFI_SUCCESS);
    // The single callback costs two conversions for its one reading, while the whole round after
    // it costs one in total.
    EXPECT_EQ(conversions - before, 4u);
    CallFormCallbacks(ENGINE_ACTION_RETRIEVE);
    EXPECT_EQ(conversions - before, 5u);
    // One reading from the single callback and three from the round make four.
    EXPECT_EQ(seen, (std::vector<std::string>(4, changed)));
}

// Every callback finds the driver's Config Access, and every reading of browser data its device path. While the
// lookups are kept, the database is searched once for each, and again after the driver's package list changed.
TEST_F(CallbackTest, KeptLookupsFindTheDriverOnceUntilItsFormsChange) {
    driver.store.resize(3);
    const Opcodes forms =
        Form(1, 0,
             {Numeric({.id = 1, .offset = 0, .flags = kCallback}), Numeric({.id = 2, .offset = 1, .flags = kCallback}),
              Numeric({.id = 3, .offset = 2, .flags = kCallback})});
    // A second driver with a callback of its own, there to show that changes to one driver's forms
    // leave the lookups kept for another alone.
    FormDriver other(2);
    other.store.resize(1);
    other.Publish(other.FormSet(u"Other Driver", Form(1, 0, Numeric({.id = 1, .flags = kCallback}))));
    other.onCallback = [&](FormDriver::Call&) {
        other.BrowserData();
        return EFI_SUCCESS;
    };
    StartWithForms(forms);
    std::vector<std::string> seen;
    driver.onCallback = [&](FormDriver::Call&) {
        seen.push_back(driver.BrowserData());
        return EFI_SUCCESS;
    };
    std::map<EFI_HII_HANDLE, size_t>& lookups = sim::HiiDatabase::Get().driverLookups;
    // Counts the searches made for the main driver during one round of callbacks; those for the
    // other driver are counted under its own handle.
    const auto lookupsDuring = [&](ENGINE_ACTION action) {
        const size_t before = lookups[driver.hiiHandle];
        CallFormCallbacks(action);
        return lookups[driver.hiiHandle] - before;
    };
    // Three callbacks with three searches each, when nothing is kept.
    EXPECT_EQ(lookupsDuring(ENGINE_ACTION_RETRIEVE), 9u);
    {
        const DriverLookupReuse reuse;
        // Two rounds together need one search for Config Access and one for the device path. Only
        // the sum is checked, so it does not matter which round runs first.
        EXPECT_EQ(lookupsDuring(ENGINE_ACTION_FORM_OPEN) + lookupsDuring(ENGINE_ACTION_RETRIEVE), 2u);
        // The count is taken after the rounds above have already looked the other driver up, so
        // the zero below means that its kept result was used again.
        const size_t otherBefore = lookups[other.hiiHandle];
        driver.Update(driver.FormSet(u"Test Driver", forms));
        EXPECT_EQ(lookupsDuring(ENGINE_ACTION_RETRIEVE), 2u);
        EXPECT_EQ(lookups[other.hiiHandle] - otherBefore, 0u) << "another driver's forms changed";
    }
    // The object is gone at the end of the block, and with it the reuse: the count is back to
    // nine.
    EXPECT_EQ(lookupsDuring(ENGINE_ACTION_RETRIEVE), 9u);
    // Five rounds of three callbacks each read the data, and each reading is the same whether or
    // not lookups were kept.
    EXPECT_EQ(seen, std::vector<std::string>(15, "OFFSET=0&WIDTH=3&VALUE=000000"));
}

TEST_F(CallbackTest, ALanguageSetAsBrowserDataIsStoredAtOnce) {
    StartWithForms(
        {VarStore(EFI_GLOBAL_VARIABLE, "PlatformLang", 6, 2), Form(1, 0, Action({.id = 1, .flags = kCallback}))});
    // Calls the browser protocol as a driver would, with the size in bytes and the terminator
    // included.
    const auto setLanguage = [](std::u16string results) {
        size_t size = (results.size() + 1) * sizeof(char16_t);
        return gFormBrowser.BrowserCallback(&gFormBrowser, &size, results.data(), false, &EFI_GLOBAL_VARIABLE,
                                            u"PlatformLang");
    };
    // The number is written with its last byte first: read from the right, 66 72 2d 46 52 00 is
    // fr-FR and its terminator, six bytes in all.
    driver.onCallback = [&](FormDriver::Call&) { return setLanguage(u"OFFSET=0&WIDTH=6&VALUE=0052462d7266"); };
    EXPECT_EQ(CallQuestionCallback(Question(1), 1, ENGINE_ACTION_RETRIEVE), EFI_SUCCESS);
    EXPECT_EQ(machine.VariableBytes(u"PlatformLang", EFI_GLOBAL_VARIABLE), Bytes("fr-FR", "fr-FR" + 6));
    uint16_t position = 0;
    // The engine's own language question holds a position in its list of languages, not a code,
    // and it must follow the change.
    EXPECT_EQ(ReadQuestionValue(kLanguageVariable, 0, sizeof position, &position, false), EFI_SUCCESS);
    EXPECT_EQ(gLanguages.at(position).code, "fr-FR");

    // A code that the setup does not offer is no language to store.
    driver.onCallback = [&](FormDriver::Call&) { return setLanguage(u"OFFSET=0&WIDTH=6&VALUE=0052462d7878"); };
    EXPECT_EQ(CallQuestionCallback(Question(1), 1, ENGINE_ACTION_RETRIEVE), EFI_INVALID_PARAMETER);
    EXPECT_EQ(machine.VariableBytes(u"PlatformLang", EFI_GLOBAL_VARIABLE), Bytes("fr-FR", "fr-FR" + 6));
}

// Form 1 links to form 2, which links back to form 1 and on to a form 99 that does not exist, so
// following the links has to end on a circle and pass over a missing form. No link leads to form
// 3.
TEST_F(CallbackTest, ApplyAndDiscardTouchOnlyTheFormAndThoseBehindItsLinks) {
    driver.store = {1, 2, 3, 4};
    StartWithForms({Form(1, 0, {Numeric({.id = 1, .offset = 0, .flags = kCallback}), Ref(2)}),
                    Form(2, 0, {Numeric({.id = 2, .offset = 1}), Ref(1), Ref(99)}),
                    Form(3, 0, Numeric({.id = 3, .offset = 2}))});
    Set(2, 20);
    Set(3, 30);
    AnswerChangingWith(EFI_BROWSER_ACTION_REQUEST_FORM_APPLY);
    Change(1, 1);
    // The 20 of the linked form reaches the driver, but the 30 of form 3 stays in the working
    // values and the store keeps its 3.
    EXPECT_EQ(driver.store, (Bytes{1, 20, 3, 4}));

    Set(2, 21);
    AnswerChangingWith(EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD);
    Change(1, 11);
    // Discarding brings back 1 and 20 from the store, in place of the 11 and 21 just entered, and
    // leaves the pending 30 alone.
    EXPECT_EQ(GetCachedVariable(Question(1).variableIndex), (Bytes{1, 20, 30, 4}));

    driver.extractStatus = EFI_NOT_FOUND;
    Change(1, 11);
    // When the driver has no stored data to return, the discarded questions fall to zero. The
    // bytes at 2 and 3 belong to no question that is being discarded and keep their values.
    EXPECT_EQ(GetCachedVariable(Question(1).variableIndex), (Bytes{0, 0, 30, 4}));
}

// Another driver's form may hold any number of questions: the list of their places is refused as it grows, and the
// store and the working values are then left as they were.
TEST_F(CallbackTest, ApplyAndDiscardOfMoreQuestionsThanMemoryHoldsChangeNothing) {
    driver.store = {1, 2, 3, 4};
    // Even at two bytes a place, 40,000 places would need 80,000 bytes, above the block limit of
    // 65,536 set below. The number still fits the 16 bit id of the loop.
    constexpr uint16_t kQuestions = 40000;
    ifr::Opcodes questions;
    for (uint16_t id = 1; id <= kQuestions; ++id) questions += Numeric({.id = id, .offset = uint16_t(id % 4)});
    StartWith(questions);
    // Question 2 lies at offset 2, so an apply that went through would change the store's 3 to 20,
    // and a discard that went through would change the working 20 back to 3.
    Set(2, 20);
    constexpr size_t kLargestBlock = 64 * 1024;
    machine.pool.FailLargerThan(kLargestBlock);
    EXPECT_EQ(ApplyPageQuestions(PageIndex()), EFI_OUT_OF_RESOURCES);
    // Discarding has no status to return, so its refusal can be seen only in the value that it
    // leaves.
    DiscardPageQuestions(PageIndex());
    machine.pool.StopFailing();
    EXPECT_EQ(driver.store, (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(Value(2), 20u);
}

TEST_F(CallbackTest, ARefreshEventReloadsItsQuestionUntilTheTablesGo) {
    // Counted before the forms are loaded, since loading creates the event that FreeSetupData is
    // expected to close.
    const size_t eventsBefore = machine.events.OpenEvents();
    StartWith(Numeric({.id = 1, .flags = EFI_IFR_FLAG_CALLBACK}, 0,
                      Op(EFI_IFR_REFRESH_ID_OP, ByteWriter().Guid(driver.guid).Take())));
    // Changes the store behind the engine's back, so the cache still holds 0 until the question is
    // read again.
    driver.store[0] = 5;
    driver.calls.clear();
    // The notification only takes note: the cache and the driver wait for the loop.
    machine.events.SignalGroup(driver.guid);
    EXPECT_EQ(Value(1), 0u);
    EXPECT_TRUE(driver.calls.empty());
    RunSignalledRefreshEvents();
    EXPECT_EQ(Value(1), 5u);
    ASSERT_FALSE(driver.calls.empty());
    // Reloading the value is followed by the question's callback, and the first action that the
    // driver sees is CHANGING.
    EXPECT_EQ(driver.calls.front().action, EFI_BROWSER_ACTION_CHANGING);
    FreeSetupData();
    EXPECT_EQ(machine.events.OpenEvents(), eventsBefore);
}

// The failure is met while the second question is being loaded. That question and the one after
// it, which needs no event, are both left out, while the first stays usable.
TEST_F(CallbackTest, AQuestionWhoseEventCannotBeWatchedEndsItsForm) {
    machine.events.createStatus = EFI_OUT_OF_RESOURCES;
    StartWith({CheckBox({.id = 1}),
               Numeric({.id = 2}, 0, Op(EFI_IFR_REFRESH_ID_OP, ByteWriter().Guid(driver.guid).Take())),
               CheckBox({.id = 3})});
    // Lifts the failure once loading is over, so that it affects nothing but the parsing of the
    // forms.
    machine.events.createStatus = EFI_SUCCESS;
    ASSERT_EQ(Controls().size(), 1u);
    EXPECT_EQ(Controls()[0]->questionId, 1);
}

}  // namespace

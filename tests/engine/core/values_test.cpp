/*
 * Follows question values from storage through the caches and back. Stored values come from plain
 * variables or from a driver's store, asked for as configuration strings; defaults come from NVAR
 * records and from the forms. InitDefaultsCaches and LoadVariableCache fill global caches with one
 * entry for each variable index, Set and WriteQuestionValue change the working one, and
 * SaveChanges writes it out while DiscardChanges and LoadDefaults replace its values. Where a test
 * needs a stored value at the start, it prepares the simulated driver before StartWith, which
 * already reads it.
 */
#include <numeric>

#include "engine/boot/boot_flow.h"
#include "engine/boot/options/boot_options.h"
#include "engine/core/control_defaults.h"
#include "engine/core/save.h"
#include "engine/core/values/legacy_order.h"
#include "engine/core/values/nvar_store.h"
#include "engine/core/values/variable_config_access.h"
#include "engine/core/variable_cache.h"
#include "platform/runtime/byte_writer.h"
#include "platform/runtime/pool.h"
#include "platform/uefi/private/boot_variables.h"
#include "platform/uefi/private/password_record.h"
#include "platform/uefi/private/setup_variable.h"
#include "platform/uefi/protocols/legacy_bios.h"
#include "tests/engine/core/engine_test.h"

namespace {

using namespace ifr;

class ValueTest : public EngineTest {
protected:
    static EFI_STATUS ChooseLanguage(uint16_t position) {
        return WriteQuestionValue(kLanguageVariable, 0, sizeof position, &position);
    }

    // The reads of Setup and of the driver's store that building the defaults and then the working cache takes.
    std::pair<size_t, size_t> ReadsForDefaultsAndCache() {
        const size_t setupReads = machine.nvram.reads[SETUP_DATA::kName], storeReads = driver.requests.size();
        EXPECT_EQ(InitDefaultsCaches(), EFI_SUCCESS);
        EXPECT_EQ(LoadVariableCache(), EFI_SUCCESS);
        return {machine.nvram.reads[SETUP_DATA::kName] - setupReads, driver.requests.size() - storeReads};
    }

    static constexpr uint16_t kManyStores = 3000;
    // A form beside more varstores than any board has.
    Opcodes FormOfManyStores() const {
        constexpr uint16_t kFirstStore = 100;
        Opcodes forms;
        for (uint16_t id = kFirstStore; id < kFirstStore + kManyStores; ++id) {
            forms += VarStore(driver.guid, "Store" + std::to_string(id), 1, id);
        }
        forms += Form(1, 0, CheckBox({.id = 1}));
        return forms;
    }
};

// The link to the next record has 24 bits; all ones mean that none follows.
constexpr uint32_t kNoNext = 0xFFFFFF;
// Of the flags, 0x80 marks a valid record, 0x04 a GUID inside it, 0x02 a name in ASCII and 0x08 a
// record of data alone, which continues another.
constexpr uint8_t kNamedRecord = 0x86, kDataRecord = 0x88;

Bytes NvarRecord(uint8_t flags, const Bytes& body, bool chained = false) {
    // The size counts the header of 10 bytes: signature 4, size 2, link and flags 4. A body of one
    // byte makes 11. A chained record links by its own size, which is the distance to the record
    // right behind it.
    const auto size = static_cast<uint16_t>(10 + body.size());
    return ByteWriter()
        .Bytes(sim::ToBytes("NVAR"))
        .U16(size)
        .U32((chained ? size : kNoNext) | flags << 24)
        .Bytes(body)
        .Take();
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts) sim::Append(joined, part);
    return joined;
}

TEST_F(ValueTest, ADriversVarStoreTravelsAsConfigurationStrings) {
    driver.store.resize(2);
    StartWith(Numeric({.id = 1}, EFI_IFR_TYPE_NUM_SIZE_16));
    Set(1, 0x1234);
    ASSERT_TRUE(SaveChanges());
    // The number is written from its highest digit, so 0x1234, which lies in the store as 34 12,
    // travels as 1234.
    EXPECT_TRUE(machine.routing.routed.back().ends_with("&OFFSET=0&WIDTH=2&VALUE=1234"))
        << machine.routing.routed.back();
    EXPECT_NE(machine.routing.routed.back().find("&NAME=00530074006f00720065&PATH="), std::string::npos);

    // The digits are fitted to the two bytes asked for, counted from the lowest: 7 is filled up
    // with a zero byte, and AABBCC loses its highest byte. A reply without VALUE leaves the cache
    // empty.
    const std::pair<std::u16string, Bytes> replies[] = {
        {u"&VALUE=abcd", {0xCD, 0xAB}}, {u"&VALUE=7", {7, 0}}, {u"&VALUE=AABBCC", {0xCC, 0xBB}}, {u"&OTHER=1", {}}};
    for (const auto& [reply, cached] : replies) {
        driver.reply = reply;
        DiscardChanges(false);
        EXPECT_EQ(GetCachedVariable(Question(1).variableIndex), cached) << sim::ToUtf8(reply);
    }
}

// The entry fills the defaults caches and right after the working cache from storage. Each variable is read once for
// both, a driver's store as a plain one, unless setup wrote it in between.
TEST_F(ValueTest, TheEntryReadsEachVariableOnceForTheDefaultsAndTheWorkingCache) {
    driver.store = {5};
    StartWith(Numeric({.id = 1}));
    const uint32_t setup = FindNamedVariable(SETUP_DATA::kName, SETUP_DATA::kGuid).value();
    const auto [setupReads, storeReads] = ReadsForDefaultsAndCache();
    ASSERT_EQ(std::pair(setupReads, storeReads), std::pair(size_t{2}, size_t{2}));
    {
        // Setup's size is known, so it takes one call to read.
        const StoredReadReuse reuse;
        // While the object lives, what was read for the defaults serves the working cache, so two
        // reads become one. It ends with the block, so the next pass reads anew.
        EXPECT_EQ(ReadsForDefaultsAndCache(), std::pair(size_t{1}, size_t{1}));
    }
    EXPECT_EQ(Value(1), 5u);

    std::vector<uint8_t> written = GetCachedVariable(setup);
    // One bit is flipped so that the value written differs from the stored one. If the write left
    // the earlier read in place, the cache would get the old value back.
    written.at(offsetof(SETUP_DATA, fastBoot)) ^= 1;
    const StoredReadReuse reuse;
    EXPECT_EQ(InitDefaultsCaches(), EFI_SUCCESS);
    ASSERT_EQ(StoreSetupVariable(setup, written), EFI_SUCCESS);
    EXPECT_EQ(LoadVariableCache(), EFI_SUCCESS);
    EXPECT_EQ(GetCachedVariable(setup), written);
}

TEST_F(ValueTest, AStoreAndAVariableThatAreAbsentAreReadOnceForBothToo) {
    StartWith(Numeric({.id = 1}));
    machine.nvram.Delete(SETUP_DATA::kName, SETUP_DATA::kGuid);
    driver.extractStatus = EFI_NOT_FOUND;
    const auto [setupReads, storeReads] = ReadsForDefaultsAndCache();
    ASSERT_GT(setupReads, 0u);
    ASSERT_GT(storeReads, 0u);
    const StoredReadReuse reuse;
    // How many calls a failing read takes is left open: the count without reuse is measured first,
    // checked to be above zero, and then has to halve.
    EXPECT_EQ(ReadsForDefaultsAndCache(), std::pair(setupReads / 2, storeReads / 2));
}

// Routing would hand the driver the same request, after parsing the driver's forms to append their defaults to the
// answer. A store whose driver has no Config Access is left to routing, which finds it among the variables.
TEST_F(ValueTest, ADriversStoreIsAskedOfTheDriverAndOfRoutingOnlyWithoutConfigAccess) {
    driver.store = {5};
    StartWith(Numeric({.id = 1}));
    EXPECT_EQ(Value(1), 5u);
    ASSERT_FALSE(driver.requests.empty());
    EXPECT_TRUE(driver.requests.back().ends_with("&OFFSET=0&WIDTH=1")) << driver.requests.back();
    EXPECT_EQ(std::ranges::count(machine.routing.requests, driver.requests.back()), 0);

    driver.WithdrawConfigAccess();
    machine.SetVariable(u"Store", driver.guid, uint8_t{7});
    const size_t asked = driver.requests.size();
    ASSERT_EQ(LoadVariableCache(), EFI_SUCCESS);
    EXPECT_EQ(Value(1), 7u);
    EXPECT_EQ(driver.requests.size(), asked);
    // The last request that the driver saw is the very text that routing now gets, because the
    // forms, and with them the store's name and width, have not changed.
    EXPECT_EQ(std::ranges::count(machine.routing.requests, driver.requests.back()), 1);
}

TEST_F(ValueTest, AReloadTakesTheStoredValueOfQuestionsAlone) {
    StartWith({Numeric({.id = 1}), Op(EFI_IFR_TEXT_OP, {0, 0, 0, 0, 0, 0})});
    driver.store[0] = 9;
    EXPECT_EQ(LoadControlValue(Question(1)), EFI_SUCCESS);
    EXPECT_EQ(Value(1), 9u);
    ASSERT_EQ(Controls()[1]->type, CONTROL_TYPE_TEXT);
    EXPECT_EQ(LoadControlValue(*Controls()[1]), EFI_UNSUPPORTED);
}

TEST_F(ValueTest, TheLastOffsetOfAStoreIsAnOffsetLikeTheOthers) {
    StartWith(Numeric({.id = 1, .offset = kNoVarStoreOffset}));
    Set(1, 5);
    EXPECT_EQ(Value(1), 5u);
    EXPECT_EQ(GetCachedVariable(Question(1).variableIndex).size(), kNoVarStoreOffset + 1u);
}

TEST_F(ValueTest, WithoutAWorkingCacheTheKeptSnapshotTakesThePageCountOfTheDefaults) {
    StartEngine();
    gPostState = POST_STATE_SETUP_RUNNING;
    gVariableCache = VariableCache();
    // The count is a 64-bit number, lowest byte first. With the working cache empty there is no
    // current count to carry over, so the 5 has to come from here.
    ASSERT_TRUE(gOptimizedDefaults[kDynamicPageCountVariable].Assign(Bytes{5, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(LoadVariableCache(), EFI_SUCCESS);
    EXPECT_EQ(GetCachedVariable(kDynamicPageCountVariable).at(0), 5);
}

// Another driver's question may be as wide as its form says, and its value as wide; memory too short for it, and for
// its text, is a status, not a halt.
TEST_F(ValueTest, AValueWiderThanTheMemoryLeftIsAShortage) {
    constexpr size_t kLargestBlock = 1024;
    // 255 entries of 8 bytes make 2,040 bytes, and the text below has 4,096, both beyond the 1,024
    // that the pool still grants. The forms are loaded before that limit is set.
    StartWith(OrderedList({.id = 1}, 255, Option(0, EFI_IFR_TYPE_NUM_SIZE_64, 1)));
    const CONTROL_INFO& question = Question(1);
    Bytes value;
    const Bytes wideText(4 * kLargestBlock, 'a');
    machine.pool.FailLargerThan(kLargestBlock);
    EXPECT_EQ(ReadControlValue(question, value), EFI_OUT_OF_RESOURCES);
    EXPECT_TRUE(QuestionValueToText(wideText).empty());
    machine.pool.StopFailing();
    EXPECT_FALSE(machine.IsHalted());
    EXPECT_EQ(ReadControlValue(Question(1), value), EFI_SUCCESS);
    EXPECT_EQ(value.size(), 255u * sizeof(uint64_t));
}

TEST_F(ValueTest, CacheAccessPastTheEndReadsZerosAndGrowsTheValue) {
    uint32_t word = 0xBBAA;
    gVariableCache[kAddInFormsVariable].Clear();
    // The value is empty, so a write of AA BB at offset 3 first fills offsets 0 to 2 with zeros.
    ASSERT_EQ(WriteQuestionValue(kAddInFormsVariable, 3, 2, &word), EFI_SUCCESS);
    EXPECT_EQ(GetCachedVariable(kAddInFormsVariable), (Bytes{0, 0, 0, 0xAA, 0xBB}));
    // Not every write counts as an edit to be saved: this variable leaves gValuesChanged alone,
    // while the timeout below sets it.
    EXPECT_FALSE(gValuesChanged);
    // Of the four bytes asked for at offset 4 just BB exists, and the others read as zero. Offset
    // 5 lies wholly past the end and still succeeds.
    for (const auto& [offset, expected] : {std::pair{4u, 0xBBu}, {5u, 0u}}) {
        EXPECT_EQ(ReadQuestionValue(kAddInFormsVariable, offset, sizeof word, &word), EFI_SUCCESS);
        EXPECT_EQ(word, expected);
    }
    EXPECT_EQ(WriteQuestionValue(VariableCount(), 0, 1, &word), EFI_INVALID_PARAMETER);
    EXPECT_EQ(WriteQuestionValue(kTimeoutVariable, 0, 2, &word), EFI_SUCCESS);
    EXPECT_TRUE(gValuesChanged);
}

TEST_F(ValueTest, ALanguageIsStoredAtOnceAndADiscardGoesBackToTheLastSavedOne) {
    UseLanguages({"en-US", "fr-FR", "de-DE"});
    StartEngine();
    ASSERT_EQ(ChooseLanguage(2), EFI_SUCCESS);
    EXPECT_EQ(ChooseLanguage(3), EFI_INVALID_PARAMETER);
    EXPECT_EQ(ReadSetupVariable(kLanguageVariable), (Bytes{'d', 'e', '-', 'D', 'E', 0}));
    uint16_t position = 0;
    ReadQuestionValue(kLanguageVariable, 0, sizeof position, &position);
    EXPECT_EQ(position, 2);

    // The save makes de-DE the language to return to. The next choice reaches storage at once, so
    // the discard has to put the language back and not just reload the cache.
    ASSERT_TRUE(SaveChanges());
    ChooseLanguage(1);
    DiscardChanges(false);
    EXPECT_EQ(GetPlatformLang(), "de-DE");
}

TEST_F(ValueTest, DiscardingWhenTheUserSaysNoGivesTheAnswerAndKeepsTheValue) {
    StartWith(Numeric({.id = 1}));
    Set(1, 7);
    EFI_STATUS status = EFI_SUCCESS;
    // DiscardChanges waits for the answer, so it is started and not called. Right moves to No,
    // whose 1 comes back as the status; EFI_ERROR would not take it for an error.
    machine.Start([&] { status = DiscardChanges(true); });
    EXPECT_TRUE(machine.Shows("Load Previous Values?"));
    machine.Press({Key::Right, Key::Enter});
    EXPECT_EQ(status, 1u);
    EXPECT_EQ(Value(1), 7u);
}

TEST_F(ValueTest, DatesKeepAFieldThatIsOutOfRange) {
    // The year 0x07E8 is 2024, the month is 5, and the day, 0xFF, is out of range already. Of the
    // new date the year is taken; month 13 leaves the 5, and day 32 meets a stored day that is no
    // better, so 1 is given.
    driver.store = {0xE8, 0x07, 5, 0xFF};
    StartWith(Date({.id = 1}, EFI_QF_STORAGE_NORMAL));
    EFI_TIME date{};
    date.Year = 2030;
    date.Month = 13;
    date.Day = 32;
    ASSERT_EQ(SetDateTimeValue(Question(1), date), EFI_SUCCESS);
    ASSERT_EQ(GetDateTimeValue(Question(1), date), EFI_SUCCESS);
    EXPECT_EQ(std::tuple(date.Year, date.Month, date.Day), std::tuple(2030, 5, 1));
}

TEST_F(ValueTest, ASaveWritesTheRestAndThenReportsAChangeThatWasLost) {
    StartWith(Numeric({.id = 1}));
    driver.routeStatus = EFI_UNSUPPORTED;
    EXPECT_TRUE(SaveChanges()) << "nothing of the driver's has changed";
    Set(1, 1);
    EXPECT_FALSE(SaveChanges());

    driver.routeStatus = EFI_SUCCESS;
    const uint8_t quietBoot = ReadSetupVariable(kPasswordVariable).back() ^ 1;
    WriteQuestionValue(kPasswordVariable, offsetof(SETUP_PASSWORD_RECORD, quietBoot), 1, &quietBoot);
    machine.nvram.FailWrites(kPasswordRecordName);
    EXPECT_FALSE(SaveChanges());
    // The edit refused in the first save stayed pending. The later save fails at the password
    // record and still brings the edit to the driver, so one failure does not stop the rest.
    EXPECT_EQ(driver.store[0], 1);
}

// The driver's whole configuration, which tells the name, holds the value too: it is not asked again at once.
TEST_F(ValueTest, ADriverThatNamesItsStoreOtherwiseIsReadAndWrittenUnderItsName) {
    driver.storeName = u"Other";
    driver.store[0] = 9;
    StartWith(Numeric({.id = 1}));
    EXPECT_EQ(Value(1), 9u);
    // Refused under the forms' name, the whole configuration, then the working cache's read under the driver's.
    ASSERT_EQ(driver.requests.size(), 3u);
    EXPECT_EQ(driver.requests[1], "");
    EXPECT_NE(driver.requests[2].find("&NAME=004f0074006800650072&"), std::string::npos);
    Set(1, 4);
    ASSERT_TRUE(SaveChanges());
    EXPECT_EQ(driver.store[0], 4);
}

TEST_F(ValueTest, ADriverThatRefusesAndKeepsNothingHasNotSaved) {
    StartWith(Numeric({.id = 1}));
    // With reads failing too, nothing shows that the driver holds the value, so neither refusal
    // below may pass for a save.
    driver.extractStatus = EFI_NOT_FOUND;
    for (const EFI_STATUS refusal : {EFI_UNSUPPORTED, EFI_NOT_FOUND}) {
        driver.routeStatus = refusal;
        Set(1, 1);
        EXPECT_FALSE(SaveChanges()) << refusal;
    }
}

TEST_F(ValueTest, ASaveTurnsTheEditedOrderIntoLoadOptions) {
    const Bytes path = sim::Path({sim::PciRootNode()});
    for (const char16_t* name : {u"Boot0000", u"Boot0001", u"Boot0002"}) {
        machine.nvram.Set(name, EFI_GLOBAL_VARIABLE,
                          ByteWriter().U32(1).U16(path.size()).Utf16String(name).Bytes(path).Take());
    }
    machine.SetVariable(u"BootOrder", EFI_GLOBAL_VARIABLE, std::array<uint16_t, 3>{0, 1, 2});
    ASSERT_EQ(EnumerateBootOptions(), EFI_SUCCESS);
    StartEngine();
    // The marker holds the place of a disabled option without telling which. Option 1 is the one
    // missing from the list, so the save writes the order 2, 1, 0 and clears the active bit of
    // Boot0001.
    const std::array<uint16_t, 3> edited{2, gDisabledOrderMarker, 0};
    gVariableCache[kBootOrderVariable].Assign(BytesOf(edited));
    machine.handles.installed.clear();

    ASSERT_TRUE(SaveChanges());
    EXPECT_EQ(machine.VariableBytes(u"BootOrder"), (Bytes{2, 0, 1, 0, 0, 0}));
    EXPECT_EQ(machine.VariableBytes(u"Boot0001")[0], 0);
    EXPECT_EQ(machine.VariableBytes(u"Boot0002")[0], 1);
    EXPECT_EQ(machine.handles.installed,
              (std::vector{SaveStartEventGuid, BootOrderChangedEventGuid, SaveChangesEventGuid}));

    DiscardChanges(false);
    // The discard brings back the edited list with its marker, not the plain order from BootOrder,
    // so the option still counts as disabled.
    EXPECT_TRUE(std::ranges::equal(GetCachedVariable(kBootOrderVariable), BytesOf(edited)));
}

TEST_F(ValueTest, OptimizedDefaultsComeFromTheEndOfTheStoresChainAndSparePasswordsAndLanguage) {
    // The possible sources have different values: storage 5, the form 1, the named record 2 and
    // the record it links to 3. The value that a load gives thus tells where it came from.
    const auto storeWithLastFlags = [&](uint8_t flags) {
        machine.nvram.Set(
            u"StdDefaults", DefaultsVariableGuid,
            Join({NvarRecord(kNamedRecord, ByteWriter().Guid(driver.guid).AsciiString("Store").U8(2).Take(), true),
                  NvarRecord(flags, {3})}));
    };
    driver.store = {5};
    storeWithLastFlags(kDataRecord);
    UseLanguages({"en-US", "fr-FR"});
    StartWith(Numeric({.id = 1}, 0, Default(0, 0, 1)));
    ChooseLanguage(1);
    const Bytes passwords(80, 0x77);
    WriteQuestionValue(kPasswordVariable, 0, passwords.size(), passwords.data());

    LoadDefaults(gOptimizedDefaults);
    EXPECT_EQ(Value(1), 3u);
    EXPECT_TRUE(gResetRequired);
    EXPECT_TRUE(std::ranges::equal(gVariableCache[kPasswordVariable].Bytes().first(80), passwords));
    EXPECT_EQ(GetPlatformLang(), "fr-FR");
    EXPECT_EQ(machine.handles.TimesInstalled(LoadDefaultsEventGuid), 1u);

    // With flags 0xFF the linked record is not taken, and the chain ends at the named record's 2.
    // The defaults caches have to be filled again to see it.
    storeWithLastFlags(0xFF);
    InitDefaultsCaches();
    LoadDefaults(gOptimizedDefaults);
    EXPECT_EQ(Value(1), 2u);

    DiscardChanges(false);
    EXPECT_EQ(Value(1), 5u);
    EXPECT_FALSE(gResetRequired);
}

TEST_F(ValueTest, NvarRecordsAreTakenOnlyWhenWhole) {
    const auto named = [&](const Bytes& rest) {
        return ByteWriter().Guid(driver.guid).AsciiString("A").Bytes(rest).Take();
    };
    const auto withChecksum = [&](uint8_t error) {
        Bytes record = NvarRecord(0x96, named({7, 1, 0, 4, 0}));
        // The four bytes after the 7 are an extended header: flags, checksum and its own length,
        // 4. The checksum is set so that size, flags and body add up to error modulo 256; 0 makes
        // the record whole, 1 breaks it. The sum starts at index 9, where the record's flags lie.
        record[record.size() - 3] =
            static_cast<uint8_t>(error - std::accumulate(record.begin() + 9, record.end(), record.size()));
        return record;
    };
    const Bytes other = NvarRecord(kNamedRecord, ByteWriter().Guid({}).AsciiString("A").U8(1).Take());
    const Bytes guidTable = ByteWriter().Guid(driver.guid).Guid({}).Take();
    // In order: a good checksum gives 7, a wrong one nothing, or the later record's 8. 0x06 lacks
    // the valid bit. Records with 0x80 alone take their GUID from the table at the store's end,
    // counted backwards, so index 1 is the driver's and 200 is none. Then come a name without its
    // end, an extended header of 200 bytes that the record cannot hold, and an empty store. The
    // record in front of the first three has the right name under another GUID.
    const std::pair<Bytes, std::optional<Bytes>> cases[] = {
        {Join({other, withChecksum(0)}), Bytes{7}},
        {Join({other, withChecksum(1)}), std::nullopt},
        {Join({other, withChecksum(1), NvarRecord(kNamedRecord, named({8}))}), Bytes{8}},
        {Join({NvarRecord(0x06, named({1})), NvarRecord(kNamedRecord, named({9}))}), Bytes{9}},
        {Join({NvarRecord(0x80, {1, 'A', 0, 0, 0, 6}), guidTable}), Bytes{6}},
        {Join({NvarRecord(0x80, {200, 'A', 0, 0, 0, 6}), guidTable}), std::nullopt},
        {NvarRecord(kNamedRecord, ByteWriter().Guid(driver.guid).U8('A').Take()), std::nullopt},
        {NvarRecord(0x96, named({7, 0, 200, 0})), std::nullopt},
        {{}, std::nullopt},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto value = GetNvarVariable(cases[i].first, u"A", driver.guid);
        EXPECT_EQ(value ? std::optional(Bytes(value->begin(), value->end())) : std::nullopt, cases[i].second)
            << "case " << i;
    }

    // Names are compared where they lie, however long, in either encoding.
    constexpr size_t kLongName = 15000, kLargestBlock = 16 * 1024;
    constexpr uint8_t kWideNamedRecord = kNamedRecord & ~0x02;
    // Each long name takes about 30,000 bytes, more than the largest block of 16,384, so copying
    // one to compare it would fail. The first has twice the letters looked up at the end and must
    // not match; the second does, though no value follows its name.
    const Bytes longNames = Join({
        NvarRecord(kNamedRecord, ByteWriter().Guid(driver.guid).AsciiString(std::string(2 * kLongName, 'A')).Take()),
        NvarRecord(kWideNamedRecord,
                   ByteWriter().Guid(driver.guid).Utf16String(std::u16string(kLongName, u'A')).Take()),
        NvarRecord(kWideNamedRecord, ByteWriter().Guid(driver.guid).Utf16String(u"A").U8(3).Take()),
    });
    machine.pool.FailLargerThan(kLargestBlock);
    const auto value = GetNvarVariable(longNames, u"A", driver.guid);
    machine.pool.StopFailing();
    ASSERT_TRUE(value);
    EXPECT_EQ(Bytes(value->begin(), value->end()), Bytes{3});
    EXPECT_TRUE(GetNvarVariable(longNames, std::u16string(kLongName, u'A'), driver.guid));
}

// Every variable takes its value from one walk over the store: the first record that names it, as a lookup of each
// variable alone finds it.
TEST_F(ValueTest, OneWalkOverAStoreGivesEachVariableItsFirstRecord) {
    StartWith(Numeric({.id = 1}));
    const uint32_t store = Question(1).variableIndex;
    const VARIABLE_INFO& timeout = *VariableAt(kTimeoutVariable);
    const auto named = [](const EFI_GUID& guid, const char16_t* name, const Bytes& value) {
        return NvarRecord(kNamedRecord, ByteWriter().Guid(guid).AsciiString(sim::ToUtf8(name)).Bytes(value).Take());
    };
    // Store appears twice, and its first record, 5, wins over 6. The first timeout record lacks
    // the valid bit, so its 9 is passed over and the bytes 1, 2 count.
    const Bytes nvar =
        Join({named(driver.guid, u"Store", {5}), NvarRecord(0x06, named(timeout.guid, timeout.name, {9})),
              named(timeout.guid, timeout.name, {1, 2}), named(driver.guid, u"Store", {6})});
    VariableCache once, each;
    once.resize(VariableCount());
    each.resize(VariableCount());
    LoadDefaultsFromNvarStore(nvar, once);
    for (uint32_t index = 0; index < VariableCount(); ++index) LoadDefaultFromNvarStore(index, nvar, each[index]);
    for (uint32_t index = 0; index < VariableCount(); ++index) {
        EXPECT_TRUE(std::ranges::equal(once[index].Bytes(), each[index].Bytes())) << "variable " << index;
    }
    EXPECT_EQ(Bytes(once[store].Bytes().begin(), once[store].Bytes().end()), Bytes{5});
    EXPECT_EQ(Bytes(once[kTimeoutVariable].Bytes().begin(), once[kTimeoutVariable].Bytes().end()), (Bytes{1, 2}));
}

TEST_F(ValueTest, FormsGiveDefaultsByFlagOpcodeExpressionAndCallback) {
    // Nine is no question's default, so a 9 found after a load means that the load did not touch
    // the question.
    driver.store.assign(16, 9);
    StartWith(
        {CheckBox({.id = 1, .offset = 0}, EFI_IFR_CHECKBOX_DEFAULT),
         OneOf({.id = 2, .offset = 1}, 0,
               {Option(0, 0, 4, EFI_IFR_OPTION_DEFAULT_MFG), Option(0, 0, 5, EFI_IFR_OPTION_DEFAULT)}),
         Numeric({.id = 3, .offset = 2}, 0, {Default(0, 0, 6), Default(7, 0, 70)}),
         Numeric({.id = 4, .offset = 3}, 0, DefaultExpression(0, {Number(40), Number(2), Op(EFI_IFR_ADD_OP)})),
         Numeric({.id = 5, .offset = 4, .flags = EFI_IFR_FLAG_CALLBACK}, 0, Default(0, 0, 1)),
         String({.id = 6, .offset = 8}, 4, Default(0, EFI_IFR_TYPE_STRING, driver.Text(u"abc"))),
         Numeric({.id = 7, .offset = 5}, 0, DefaultExpression(0, {Number(1), Number(0), Op(EFI_IFR_DIVIDE_OP)}))});
    const auto values = [&] { return std::vector{Value(1), Value(2), Value(3), Value(4), Value(5)}; };

    // The comma returns the status after the value is set. The callback's 55 wins over the form's
    // own default of 1, while question 4 keeps its 9, because this load leaves expressions alone.
    driver.onCallback = [](FormDriver::Call& call) { return call.value->u8 = 55, EFI_SUCCESS; };
    LoadDefaults(gOptimizedDefaults);
    EXPECT_EQ(values(), (std::vector<uint64_t>{1, 5, 6, 9, 55}));
    EXPECT_EQ(TextValue(6), u"abc");

    driver.onCallback = [](FormDriver::Call&) { return EFI_UNSUPPORTED; };
    LoadDefaults(gFailSafeDefaults);
    // The check box and the third question have no fail-safe default and become 0, the one-of
    // takes its manufacturing option 4, and a callback that refuses leaves question 5 at 0.
    EXPECT_EQ(values(), (std::vector<uint64_t>{0, 4, 0, 9, 0}));

    EXPECT_EQ(Value(7), 9u);
    // Question 3 alone has a constant default 7, and gets 70. A page's load also works out
    // expressions, so 40 + 2 gives 42; questions 1, 2 and 5 keep what they have.
    EXPECT_EQ(LoadPageDefaults(Question(1), 7), EFI_SUCCESS);
    EXPECT_EQ(values(), (std::vector<uint64_t>{0, 4, 70, 42, 0}));
    EXPECT_EQ(Value(7), 0u);  // An expression that fails gives zeros.
    Set(6, 'x');
    LoadPageDefaults(Question(1), 0);
    EXPECT_EQ(TextValue(6), u"abc");
}

// The defaults keep an entry for each store that the drivers' form sets declare, as many as they like: memory too
// short for them is a status, not a halt.
TEST_F(ValueTest, DefaultsForMoreStoresThanMemoryHoldsAreAShortage) {
    driver.Publish(driver.FormSet(u"Test Driver", FormOfManyStores()));
    ASSERT_EQ(BuildSetupData(), EFI_SUCCESS);
    ASSERT_GT(VariableCount(), kManyStores);
    // One byte less than the whole table: a block with an entry for each variable is refused,
    // while smaller ones still succeed.
    machine.pool.FailLargerThan(VariableCount() * sizeof(VARIABLE_CACHE_ENTRY) - 1);
    EXPECT_EQ(InitDefaultsCaches(), EFI_OUT_OF_RESOURCES);
    machine.pool.StopFailing();
    EXPECT_FALSE(machine.IsHalted());
    EXPECT_EQ(InitDefaultsCaches(), EFI_SUCCESS);
    EXPECT_EQ(gOptimizedDefaults.size(), VariableCount());
}

// Setup is entered again after the boot flow built the defaults for setup's own forms alone: the working cache has
// room for the drivers' stores and the defaults must grow. A refused grow leaves all three as they were.
TEST_F(ValueTest, CachesThatCannotAllGrowStayAsTheyWere) {
    StartWithForms(FormOfManyStores());
    const size_t withDrivers = VariableCount();
    FreeSetupData();
    ASSERT_EQ(InitDefaultsCaches(), EFI_SUCCESS);
    const size_t own = gOptimizedDefaults.size();
    // If twice the old size were enough, a cache that doubles as it grows could ask for another
    // block than the exact one refused below.
    ASSERT_LT(2 * own, withDrivers);

    const auto sizes = [] {
        return std::vector{gVariableCache.size(), gFailSafeDefaults.size(), gOptimizedDefaults.size()};
    };
    machine.pool.FailSize(withDrivers * sizeof(VARIABLE_CACHE_ENTRY));
    // The build succeeds though the caches keep their old size, so its status does not tell
    // whether they grew. ResizeVariableCaches reports that, and can be called again once there is
    // memory.
    ASSERT_EQ(BuildSetupData(), EFI_SUCCESS);
    EXPECT_EQ(sizes(), std::vector<size_t>(3, own));
    EXPECT_EQ(ResizeVariableCaches(), EFI_OUT_OF_RESOURCES);
    EXPECT_EQ(sizes(), std::vector<size_t>(3, own));
    machine.pool.StopFailing();
    EXPECT_FALSE(machine.IsHalted());
    EXPECT_EQ(ResizeVariableCaches(), EFI_SUCCESS);
    EXPECT_EQ(sizes(), std::vector<size_t>(3, withDrivers));
}

TEST_F(ValueTest, TheDefaultLegacyOrderTakesThePresentOrderOfGroups) {
    // Static, because GetBbsInfo is a plain function pointer and its lambda may capture nothing;
    // the next line clears what an earlier run left.
    static std::array<BBS_TABLE, 4> devices;
    devices = {};
    devices[2].DeviceHandle = devices[3].DeviceHandle = machine.handles.InstallPath(sim::Path({sim::UsbNode(9)}));
    EFI_LEGACY_BIOS_PROTOCOL bios{};
    bios.GetBbsInfo = [](EFI_LEGACY_BIOS_PROTOCOL*, uint16_t*, HDD_INFO**, uint16_t* count, BBS_TABLE** table) {
        *count = devices.size();
        *table = devices.data();
        return EFI_SUCCESS;
    };
    machine.handles.Install(&bios);
    // The length counts its own 2 bytes and those of the entries, so two entries make 6.
    const auto group = [](uint32_t type, uint16_t first, uint16_t second, uint16_t length = 6) {
        return ByteWriter().U32(type).U16(length).U16(first).U16(second).Take();
    };
    // Devices 2 and 3 have a USB path and 0 and 1 no handle, which tells the two hard disk groups
    // apart. The USB group comes first here. Entry 200 lies beyond the four devices, so the second
    // group is known by its 0.
    const Bytes present = Join({group(BBS_HARDDISK, 3, 2), group(BBS_HARDDISK, 200, 0)});
    machine.nvram.Set(u"LegacyDevOrder", LegacyDevOrderGuid, present);

    // Two hard disk groups change places to follow the present order, each keeping its own order
    // of entries: 2, 3 and not 3, 2. Groups of two types give the present order as it is. A length
    // of 16, which runs past the data, or a single group gives nothing.
    const std::pair<Bytes, Bytes> cases[] = {
        {Join({group(BBS_HARDDISK, 0, 1), group(BBS_HARDDISK, 2, 3)}),
         Join({group(BBS_HARDDISK, 2, 3), group(BBS_HARDDISK, 0, 1)})},
        {Join({group(BBS_HARDDISK, 0, 1), group(BBS_CDROM, 2, 3)}), present},
        {Join({group(BBS_HARDDISK, 0, 1), group(BBS_HARDDISK, 2, 3, 16)}), {}},
        {group(BBS_HARDDISK, 0, 1), {}},
    };
    for (const auto& [defaults, expected] : cases) EXPECT_EQ(ReorderDefaultLegacyDevOrder(defaults), expected);
}

TEST_F(ValueTest, UserDefaultsBringTheValuesBack) {
    StartWith(Numeric({.id = 1}));
    Set(1, 7);
    const Bytes passwords(kPasswordBytes, 0x5A);
    std::ranges::copy(passwords, gVariableCache[kPasswordVariable].Bytes().begin());
    // The copy begins with a count of 4 bytes; each variable then adds 102 bytes and its value.
    // The six indexes excluded below have no record.
    size_t expectedSize = 4;
    for (uint32_t index = 0; index < VariableCount(); ++index) {
        if (!std::ranges::count(std::array{3u, 4u, 7u, 8u, 11u, 12u}, index))
            expectedSize += 102 + gVariableCache[index].Size();
    }
    ASSERT_EQ(SaveUserDefaults(), EFI_SUCCESS);
    Bytes blob = ReadSetupVariable(kUserDefaultsVariable);
    EXPECT_EQ(blob.size(), expectedSize);
    // The passwords, encoded as they are, stay out of the copy: a changed or cleared one would live on in it.
    EXPECT_EQ(std::ranges::search(blob, passwords).size(), 0u);

    Set(1, 8);
    gVariableCache[kPasswordVariable].Bytes()[kPasswordBytes - 1] = 0x77;
    ASSERT_EQ(RestoreUserDefaults(), EFI_SUCCESS);
    EXPECT_EQ(GetCachedVariable(kPasswordVariable)[kPasswordBytes - 1], 0x77);
    EXPECT_EQ(Value(1), 7u);
    EXPECT_TRUE(gResetRequired);

    // The driver's record is the last: cut short, under a count that promises many more, it is not applied.
    Set(1, 8);
    blob.pop_back();
    // The count is stored lowest byte first, so this is its highest byte. The walk has to stop by
    // the size of the blob, not by the count.
    blob[3] = 0xFF;
    gVariableCache[kUserDefaultsVariable].Assign(blob);
    RestoreUserDefaults();
    EXPECT_EQ(Value(1), 8u);
}

TEST_F(ValueTest, PlainVariablesAreServedAsVarStores) {
    constexpr EFI_GUID kVendor = "3E1F0A6B-52C4-4D8E-9B17-6A0C2F58D941"_guid;
    const auto hex = [](std::span<const uint8_t> bytes) {
        std::string text;
        for (const uint8_t byte : bytes) text += sim::Printf("%02x", byte);
        return text;
    };
    const Bytes path = sim::Path({sim::VendorNode(kVendor)});
    // A configuration string names its device by this path, so a handle has to carry it. The path
    // called elsewhere below is on no handle and gives EFI_NOT_FOUND.
    machine.handles.InstallPath(path);
    const auto named = [&](const char* name) {
        std::string digits;
        for (const char* character = name; *character != 0; ++character) digits += sim::Printf("%04x", *character);
        return "GUID=" + hex(BytesOf(kVendor)) + "&NAME=" + digits + "&PATH=" + hex(path);
    };
    const auto extract = [&](const std::string& request) -> std::optional<std::string> {
        const std::u16string text = sim::ToUtf16(request);
        const char16_t* progress = nullptr;
        char16_t* results = nullptr;
        if (EFI_ERROR(VariableExtractConfig(&gVariableConfigAccess, text.c_str(), &progress, &results)))
            return std::nullopt;
        // On success progress stands at the terminating zero of the request. The answer is
        // allocated for the caller, who frees it.
        EXPECT_EQ(progress, text.c_str() + text.size());
        const std::string answer = sim::ToUtf8(results);
        PoolFree(results);
        return answer;
    };
    const auto route = [&](const std::string& configuration, size_t* stop = nullptr) {
        const std::u16string text = sim::ToUtf16(configuration);
        const char16_t* progress = nullptr;
        const EFI_STATUS status = VariableRouteConfig(&gVariableConfigAccess, text.c_str(), &progress);
        if (stop != nullptr) *stop = static_cast<size_t>(progress - text.c_str());
        return status;
    };
    machine.nvram.Set(u"Plain", kVendor, {1, 2, 3, 4}, kVariableBs);

    // Values run from the highest byte to the lowest, so the bytes 1, 2, 3, 4 read 04030201.
    // Without an offset the whole variable is given; offset 1 with width 2 gives the bytes 2 and 3
    // as 0302.
    EXPECT_EQ(extract(named("Plain")), named("Plain") + "&OFFSET=0&WIDTH=4&VALUE=04030201");
    EXPECT_EQ(extract(named("Plain") + "&OFFSET=1&WIDTH=2"), named("Plain") + "&OFFSET=1&WIDTH=2&VALUE=0302");
    EXPECT_EQ(extract(named("Absent")), std::nullopt);

    // A write past the end grows the variable from 4 to 6 bytes and leaves its attributes as they
    // were. A variable that is absent, as New below, is created non-volatile, with the gap before
    // the offset filled by zero.
    EXPECT_EQ(route(named("Plain") + "&OFFSET=2&WIDTH=4&VALUE=aabbccdd"), EFI_SUCCESS);
    EXPECT_EQ(machine.nvram.Find(u"Plain")->data, (Bytes{1, 2, 0xDD, 0xCC, 0xBB, 0xAA}));
    EXPECT_EQ(machine.nvram.Find(u"Plain")->attributes, kVariableBs);
    EXPECT_EQ(route(named("New") + "&OFFSET=1&WIDTH=1&VALUE=07"), EFI_SUCCESS);
    EXPECT_EQ(*machine.nvram.Find(u"New"), (sim::Variable{u"New", kVendor, kVariableNvBs, {0, 7}}));

    const std::string elsewhere = hex(sim::Path({sim::VendorNode("9D2C4E70-1B3A-4F85-A6E9-0C7B5D8F2A14"_guid)}));
    EXPECT_EQ(
        route(named("Plain").substr(0, named("Plain").find("PATH=") + 5) + elsewhere + "&OFFSET=0&WIDTH=1&VALUE=00"),
        EFI_NOT_FOUND);
    size_t stop = 0;
    // GUID= has 5 characters and 32 digits follow, so &NAME= begins at 37 and the name's digits at
    // 43. On failure progress points to what could not be read: the short GUID, the misspelt NAME,
    // the letter x.
    for (const auto& [malformed, failsAt] : {std::pair<std::string, size_t>{"GUID=12&NAME=0041&PATH=00", 5},
                                             {named("Plain").replace(37, 6, "&NAMX="), 37},
                                             {named("Plain").replace(43, 1, "x"), 43}}) {
        EXPECT_EQ(route(malformed, &stop), EFI_INVALID_PARAMETER) << malformed;
        EXPECT_EQ(stop, failsAt) << malformed;
    }
    EXPECT_EQ(
        gVariableConfigAccess.Callback(&gVariableConfigAccess, EFI_BROWSER_ACTION_CHANGING, 1, 0, nullptr, nullptr),
        EFI_UNSUPPORTED);
}

}  // namespace

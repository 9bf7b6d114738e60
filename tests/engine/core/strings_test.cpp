/*
 * Checks how the engine finds, measures, adds and draws texts held in string packages of the HII
 * database. The tests of reading add package lists to the simulated machine and fetch their
 * strings through HiiGetString, either in the current language or in one they name. The current
 * language is a global position in the list given to UseLanguages, so that list is set before a
 * position is written. Reads of the language lists are counted before StartEngine, after it and
 * after FreeSetupData, because setup keeps those lists only while it watches the packages.
 */
#include <functional>

#include "engine/core/hii_protocols.h"
#include "engine/core/support.h"
#include "engine/textui/title_strings.h"
#include "tests/engine/core/engine_test.h"

namespace {

using StringTest = EngineTest;

TEST_F(StringTest, TextsFollowTheCurrentLanguageAndFallBackToEnglish) {
    // String 1 is each package's language name. French lacks string 3 and there is no German
    // package, so positions 0, 1 and 2 below give Yes, Oui and, through English, Yes; the last
    // step returns to French after that fallback.
    const EFI_HII_HANDLE handle = machine.hii.Add(sim::HiiPackageList(
        driver.guid, {sim::HiiStringPackage("en-US", {u"English", u"Yes", std::u16string(300, u'x')}),
                      sim::HiiStringPackage("fr-FR", {u"Français", u"Oui"})}));
    UseLanguages({"en-US", "fr-FR", "de-DE"});
    for (const auto& [position, yes] :
         {std::pair<uint16_t, std::u16string>{0, u"Yes"}, {1, u"Oui"}, {2, u"Yes"}, {1, u"Oui"}}) {
        WriteQuestionValue(kLanguageVariable, 0, sizeof position, &position);
        EXPECT_EQ(HiiGetString(handle, 2), yes);
        EXPECT_EQ(HiiText(handle, 3).size(), 300u);
    }
    // Until the language is written again, it and the protocols are what they were.
    const size_t locates = machine.handles.locateCalls;
    const size_t reads = machine.nvram.reads[u"PlatformLang"];
    for (int fetch = 0; fetch < 3; ++fetch) EXPECT_EQ(HiiGetString(handle, 2), u"Oui");
    EXPECT_EQ(machine.handles.locateCalls, locates);
    EXPECT_EQ(machine.nvram.reads[u"PlatformLang"], reads);
    EXPECT_EQ(HiiGetString(handle, 2, u"en-GB"), u"Yes");
    EXPECT_EQ(HiiGetString(handle, 4), std::nullopt);

    // Id 0 asks for a new string, and the call returns its id. The widest line, the second, then
    // measures 6 characters without its line break.
    const uint16_t token = SetHiiStringAllLanguages(handle, 0, u"one\r\nlonger\r\n");
    for (const char16_t* language : {u"en-US", u"fr-FR"})
        EXPECT_EQ(HiiGetString(handle, token, language), u"one\r\nlonger\r\n");
    EXPECT_EQ(GetStringMaxLineWidth(handle, token), 6u);
    EXPECT_EQ(GetStringWidth(u"abc"), 57u);
}

// Another driver's string, or its list of languages, may be longer than memory allows: the text is then missing.
TEST_F(StringTest, ATextTooLongForMemoryIsMissing) {
    // As UTF-16 the text takes 40,000 bytes, and 3,000 codes of six characters with their
    // separators take about 21,000, so neither fits a block of 8,192 bytes.
    constexpr size_t kLongText = 20000, kLanguages = 3000, kLargestBlock = 8 * 1024;
    for (const bool manyLanguages : {false, true}) {
        SCOPED_TRACE(manyLanguages ? "languages" : "text");
        std::vector<Bytes> packages = {
            sim::HiiStringPackage("en-US", {u"English", std::u16string(kLongText, u'x'), u"Yes"})};
        for (size_t i = 0; manyLanguages && i < kLanguages; ++i) {
            packages.push_back(sim::HiiStringPackage("x" + std::to_string(10000 + i), {u"Other"}));
        }
        const EFI_GUID guid = manyLanguages ? "5B1D6F52-8E3C-4A4B-AF69-2C3D4E5F6071"_guid : driver.guid;
        const EFI_HII_HANDLE handle = machine.hii.Add(sim::HiiPackageList(guid, packages));
        // The limit is set after the list was added, so it strikes the engine's reads and not the
        // building of the packages. String 3 stays readable in both rounds.
        machine.pool.FailLargerThan(kLargestBlock);
        EXPECT_EQ(HiiGetString(handle, 2), std::nullopt);
        EXPECT_EQ(HiiGetString(handle, 3), u"Yes");
        machine.pool.StopFailing();
        EXPECT_FALSE(machine.IsHalted());
        EXPECT_EQ(HiiText(handle, 2).size(), kLongText);
    }
}

// Each string read needs its package's languages. While setup watches the string packages, the database is asked once
// per package list, and again only after a string package of the list came, went or was replaced.
TEST_F(StringTest, PackageLanguagesAreReadOnceWhileTheirPackagesStayAsTheyWere) {
    const EFI_HII_HANDLE handle = machine.hii.Add(sim::HiiPackageList(
        driver.guid, {sim::HiiStringPackage("en-US", {u"Yes"}), sim::HiiStringPackage("fr-FR", {u"Oui"})}));
    const size_t& asked = machine.hii.languageReads;
    const auto askedFor = [&](const std::function<void()>& reads) {
        const size_t before = asked;
        reads();
        return asked - before;
    };
    const auto readThrice = [&] {
        for (int read = 0; read < 3; ++read) EXPECT_EQ(HiiGetString(handle, 1, u"fr-FR"), u"Oui");
    };
    EXPECT_EQ(askedFor(readThrice), 3u);

    StartEngine();
    EXPECT_EQ(askedFor(readThrice), 1u);
    EXPECT_EQ(askedFor(readThrice), 0u);

    // A package list that is replaced, and a string in a language new to the list, bring new languages.
    machine.hii.Update(handle, sim::HiiPackageList(driver.guid, {sim::HiiStringPackage("en-US", {u"Yes"}),
                                                                 sim::HiiStringPackage("de-DE", {u"Ja"})}));
    EXPECT_EQ(askedFor([&] { EXPECT_EQ(HiiGetString(handle, 1, u"de-DE"), u"Ja"); }), 1u);
    EXPECT_EQ(askedFor([&] { EXPECT_EQ(GetSupportedLanguages(handle), "en-US;de-DE"); }), 0u);
    uint16_t id = 0;
    // A string in it-IT widens the list's languages without replacing the list. Kept languages
    // have to be dropped here too, or it-IT would stay unknown.
    ASSERT_EQ(gHiiString->NewString(gHiiString, handle, &id, "it-IT", nullptr, u"Si", nullptr), EFI_SUCCESS);
    EXPECT_EQ(GetSupportedLanguages(handle), "en-US;de-DE;it-IT");
    EXPECT_EQ(HiiGetString(handle, id, u"it-IT"), u"Si");

    // A list that could not be read is asked for again.
    const EFI_HII_HANDLE removed = handle;
    ASSERT_EQ(machine.hii.Remove(handle), EFI_SUCCESS);
    EXPECT_EQ(askedFor([&] {
                  EXPECT_EQ(GetSupportedLanguages(removed), "");
                  EXPECT_EQ(GetSupportedLanguages(removed), "");
              }),
              2u);

    // Unwatched, the packages may change unseen: each read asks again.
    FreeSetupData();
    const EFI_HII_HANDLE own = gSetupHiiHandle;
    EXPECT_EQ(askedFor([&] {
                  GetSupportedLanguages(own);
                  GetSupportedLanguages(own);
              }),
              2u);
}

TEST_F(StringTest, OfferedLanguageThatTheDriverLacksIsNamedByItsCodeAndSkipped) {
    const std::string_view offered = "en-US;xx-XX;de-DE";
    machine.nvram.Set(u"PlatformLangCodes", EFI_GLOBAL_VARIABLE, Bytes(offered.begin(), offered.end() + 1));
    InitLanguages();
    ASSERT_EQ(gLanguages.size(), 3u);
    EXPECT_EQ(gLanguages[0].displayName, u"English");
    EXPECT_EQ(gLanguages[1].displayName, u"xx-XX");
    EXPECT_EQ(gLanguages[2].displayName, u"Deutsch");
    // xx-XX has no package to add to. It stands before de-DE in the list, so the German text
    // arrives only if the engine passes over it and goes on.
    const EFI_STRING_ID id = NewStringAllLanguages(gSetupHiiHandle, u"New");
    EXPECT_EQ(HiiGetString(gSetupHiiHandle, id, u"de-DE"), u"New");
}

TEST_F(StringTest, NewTextReachesEveryLanguageWhereSomeNumberTheirStringsApart) {
    const auto package = [&](const EFI_GUID& guid) {
        return machine.hii.Add(sim::HiiPackageList(
            guid, {sim::HiiStringPackage("en-US", {u"Yes"}), sim::HiiStringPackage("fr-FR", {u"Oui"}),
                   sim::HiiStringPackage("de-DE", {u"Ja"})}));
    };
    UseLanguages({"en-US", "fr-FR", "de-DE"});
    const EFI_HII_HANDLE oneApart = package("6A0C5E41-7D2B-4F3A-9E58-1B2C3D4E5F60"_guid);
    // French now hands out ids unlike those of the other two, so one id reaches the new text in
    // each language only if the engine looks for an id that suits them all.
    machine.hii.NumberApart(oneApart, "fr-FR");
    const EFI_STRING_ID id = NewStringAllLanguages(oneApart, u"New");
    for (const char16_t* language : {u"en-US", u"fr-FR", u"de-DE"})
        EXPECT_EQ(HiiGetString(oneApart, id, language), u"New") << sim::ToUtf8(language);

    // No id suits both of these: the search gives up soon, and leaves ids for the texts that follow.
    const EFI_HII_HANDLE twoApart = package("6A0C5E41-7D2B-4F3A-9E58-1B2C3D4E5F61"_guid);
    machine.hii.NumberApart(twoApart, "fr-FR");
    machine.hii.NumberApart(twoApart, "de-DE");
    const EFI_STRING_ID first = NewStringAllLanguages(twoApart, u"New");
    EXPECT_EQ(HiiGetString(twoApart, first, u"en-US"), u"New");
    EXPECT_NE(NewStringAllLanguages(twoApart, u"Next"), kNoString);
}

TEST_F(StringTest, MatchesTheClosestLanguage) {
    // Order and exact matches both count: en takes en-US, which stands before en in the list,
    // while en-GB shortens to en and finds that entry exactly. fr-CA has no fr to shorten to and
    // takes fr-FR; de-DE finds nothing.
    for (const auto& [wanted, match] : {std::pair{"fr-CA", "fr-FR"},
                                        {"en", "en-US"},
                                        {"en-GB", "en"},
                                        {"zh", "zh-cht"},
                                        {"en-US", "en-US"},
                                        {"de-DE", ""},
                                        {"", ""}}) {
        EXPECT_EQ(MatchBestLanguage("en-US;fr-FR;zh-cht;en", {wanted}), match) << wanted;
    }
}

TEST_F(StringTest, StripsAttributeEscapesWhereverTheyStand) {
    // The escape character comes as itself and spelled out as a backslash and x1b. Both forms go,
    // while the two letters m that follow the second code are text and stay.
    EXPECT_EQ(StripEscapeSequences(u"\x1b[1;37m\\x1b[0mmm\x1b[0m"), u"mm");
    // An escape cut off by the end of the text is dropped with what there is of it.
    EXPECT_EQ(StripEscapeSequences(u"a\x1b[1;3"), u"a");
}

TEST_F(StringTest, RendersALineInTheGivenColours) {
    TextBitmap bitmap;
    ASSERT_EQ(StringToBitmap(u"Hi", {1, 2, 3, 0}, {4, 5, 6, 0}, bitmap), EFI_SUCCESS);
    // Two characters of 8 by 19 pixels. The blue values 1 and 4 below come from the two given
    // colours, so finding both shows that each was drawn.
    EXPECT_EQ(std::pair(bitmap.width, bitmap.height), std::pair(size_t{16}, size_t{19}));
    for (const uint8_t blue : {1, 4})
        EXPECT_GT(std::ranges::count(bitmap.pixels, blue, &EFI_GRAPHICS_OUTPUT_BLT_PIXEL::Blue), 0);
}

}  // namespace

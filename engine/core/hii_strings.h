// Strings of the HII database in the current language, and their widths.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/setup_records.h"
#include "platform/uefi/protocols/graphics_output.h"

inline constexpr uint16_t kNoString = 0xFFFF;
inline constexpr std::string_view kDefaultLanguage = "en-US";

// A subtitle with this text stands for a dividing line.
inline constexpr std::u16string_view kSeparatorPrompt = u":--:";

// The driver's own package list; null when it could not be registered. kOwnStringsHandle stands for it everywhere here.
extern EFI_HII_HANDLE gSetupHiiHandle;

// In the given language, or else the current one; in English when that language lacks the string.
std::optional<std::u16string> HiiGetString(EFI_HII_HANDLE handle, uint16_t token, std::u16string_view language = {});
// For texts that are only shown: a missing string is an empty one.
std::u16string HiiText(EFI_HII_HANDLE handle, uint16_t token);
// The same for a string of the driver's own package.
std::u16string SetupText(uint16_t token);

// In the package's best language for the given one, the platform's, English, or else its first.
EFI_STATUS GetHiiStringBestLanguage(EFI_HII_HANDLE handle, uint16_t token, std::string_view language,
                                    std::u16string& text);
EFI_STATUS GetHiiStringInLanguage(EFI_HII_HANDLE handle, uint16_t token, std::u16string& text);

// While one stands, a string read through ReusedString is read from its package once, and one that setup stores in the
// language shown is known without reading it back: each read makes the firmware walk the package's strings. Only a
// driver that runs meanwhile may change its strings: ForgetReusedStrings goes before each such call.
class StringReuse {
public:
    StringReuse();
    ~StringReuse();
    StringReuse(const StringReuse&) = delete;
    StringReuse& operator=(const StringReuse&) = delete;
};
// As HiiGetString in the language shown.
std::optional<std::u16string> ReusedString(EFI_HII_HANDLE handle, uint16_t token);
// Null forgets every package list's, token 0 every string of the list.
void ForgetReusedStrings(EFI_HII_HANDLE handle = nullptr, uint16_t token = 0);

// Token 0 makes a new string. The token, or kNoString on failure. Where memory is short for the text, no language's
// old text changes.
uint16_t SetHiiString(EFI_HII_HANDLE handle, uint16_t token, std::u16string_view language, std::u16string_view text);
// The same for every language of the language table.
uint16_t SetHiiStringAllLanguages(EFI_HII_HANDLE handle, uint16_t token, std::u16string_view text);
// A new string in the language that is shown, which the table's other languages get later (see DeferredLanguages);
// kNoString when even that one cannot be made.
uint16_t NewHiiStringShownFirst(EFI_HII_HANDLE handle, std::u16string_view text);
// The same for a copy of another package's string, whose shown text is given: the other languages get the source's
// text in each of them when they are read or when the graphical setup ends.
uint16_t CopyHiiStringShownFirst(EFI_HII_HANDLE handle, std::u16string_view text, EFI_HII_HANDLE source,
                                 uint16_t sourceId);
// The same for every language of the package list, whether setup offers it or not: for texts that are values, which
// the package's driver may read in any of its languages, and for the texts of other drivers' boxes, which may come
// before setup knows its languages.
// `everywhere`, when given, tells whether each of those languages took the text.
uint16_t SetPackageString(EFI_HII_HANDLE handle, uint16_t token, std::u16string_view text, bool* everywhere = nullptr);

// "PlatformLang" as it was stored when last read; English when it is missing. Every string fetched without a language
// asks for it, so it is read once and again only after the setup has written it.
std::string GetPlatformLang();
void ForgetPlatformLang();
// The package's language codes, separated by ';'. Empty on failure.
std::string GetSupportedLanguages(EFI_HII_HANDLE handle);
// While the database's string packages are watched, each package list's languages are read once and kept until a
// string package of the list comes, goes or is replaced. Null forgets every list's.
void KeepSupportedLanguages(bool watched);
void ForgetSupportedLanguages(EFI_HII_HANDLE handle);
// The entry of a package's list that strings fetched without a language come from: the platform's, English, or else
// the first.
std::string ShownLanguage(std::string_view supported);
// The entry of the list that suits the first candidate that any suits; empty when there is none.
std::string MatchBestLanguage(std::string_view supported, std::initializer_list<std::string_view> candidates);

// What GetStringWidth counts for one narrow character.
inline constexpr uint64_t kGlyphWidthUnit = 19;

uint64_t GetStringWidth(std::u16string_view text);
// Whether the font draws the character two cells wide. The text screen asks it of every cell that it writes, so it
// looks the width up alone, without a string's sum.
bool IsWideCharacter(char16_t character);
// In character cells. Lines end at CR LF.
uint64_t GetStringMaxLineWidth(EFI_HII_HANDLE handle, uint16_t token);
void FreeGlyphWidthCache();

struct TextBitmap {
    size_t width = 0;  // Also the length of a row.
    size_t height = 0;
    std::vector<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> pixels;
};

// One line of text in the firmware's system font.
EFI_STATUS StringToBitmap(std::u16string_view text, EFI_GRAPHICS_OUTPUT_BLT_PIXEL foreground,
                          EFI_GRAPHICS_OUTPUT_BLT_PIXEL background, TextBitmap& bitmap);

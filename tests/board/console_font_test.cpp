// The glyphs that the board adds to the text console's font.
#include "platform/runtime/byte_reader.h"
#include "platform/uefi/protocols/hii_font.h"
#include "tests/sim/machine.h"

namespace {

struct ConsoleFont {
    std::map<char16_t, EFI_NARROW_GLYPH> narrow;
    std::map<char16_t, EFI_WIDE_GLYPH> wide;
};

// The simple font packages that the board published, read as the HII database reads them.
ConsoleFont PublishedFont(const sim::HiiDatabase& hii) {
    ConsoleFont font;
    for (const auto& list : hii.Lists()) {
        for (const sim::Bytes& package : list.packages) {
            ByteReader in(package);
            const auto header = in.Read<EFI_HII_SIMPLE_FONT_PACKAGE_HDR>();
            if (header.Header.Type != EFI_HII_PACKAGE_SIMPLE_FONTS) continue;
            EXPECT_EQ(header.Header.Length, package.size());
            for (uint16_t i = 0; i < header.NumberOfNarrowGlyphs; ++i) {
                const auto glyph = in.Read<EFI_NARROW_GLYPH>();
                font.narrow[glyph.UnicodeWeight] = glyph;
            }
            for (uint16_t i = 0; i < header.NumberOfWideGlyphs; ++i) {
                const auto glyph = in.Read<EFI_WIDE_GLYPH>();
                font.wide[glyph.UnicodeWeight] = glyph;
            }
            EXPECT_TRUE(in.AtEnd() && !in.Overran());
        }
    }
    return font;
}

bool Blank(std::span<const uint8_t> rows) {
    return std::all_of(rows.begin(), rows.end(), [](uint8_t row) { return row == 0; });
}

TEST_F(MachineTest, TheConsoleFontHasTheGlyphsOfEveryLanguageThatThePlatformLacks) {
    machine.PowerOn(Boot::BoardOnly);
    const ConsoleFont font = PublishedFont(machine.hii);

    for (const char16_t character : std::u16string_view(u"繁體中文简体中文日本語한국어")) {
        ASSERT_TRUE(font.wide.contains(character)) << sim::ToUtf8(std::u16string(1, character));
        const EFI_WIDE_GLYPH& glyph = font.wide.at(character);
        EXPECT_EQ(glyph.Attributes, EFI_GLYPH_WIDE);
        EXPECT_FALSE(Blank(glyph.GlyphCol1) || Blank(glyph.GlyphCol2));
    }
    EXPECT_TRUE(font.narrow.contains(u'\u2026'));  // "…" of "Downloading, please wait…"
    for (const char16_t platformHas : std::u16string_view(u"Aé─↑")) {
        EXPECT_FALSE(font.narrow.contains(platformHas) || font.wide.contains(platformHas));
    }
}

}  // namespace

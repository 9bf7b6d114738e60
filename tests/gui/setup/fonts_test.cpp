// The fonts of the graphical setup, from the flash and from a file system.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <tuple>

#include "gui/setup/session/prerendered_fonts.h"
#include "gui/toolkit/fonts.h"
#include "platform/build_settings.h"
#include "platform/graphics/glyph_cache.h"
#include "platform/graphics/stream.h"
#include "platform/graphics/typeface.h"
#include "platform/runtime/firmware_volume.h"
#include "platform/uefi/private/font_files.h"
#include "tests/gui/setup/setup_test.h"

namespace {

class FontsTest : public SetupTest {
protected:
    std::string FamilyOfTheFileFont() {
        return machine.Call([] { return std::string(FindGuiTypeface(kUrlFontFileGuid)->face()->family_name); });
    }

    // Puts the bytes where the board looks for its font on a disk.
    void PutTheFileFont(const sim::Bytes& font) {
        const std::string_view name = std::string_view(kUrlFontName).substr(std::string_view("file://").size());
        machine.Disk().files.Write(std::u16string(name.begin(), name.end()), font);
    }

    sim::Bytes FontFile(const EFI_GUID& file) {
        return machine.Call([&file] {
            const PoolBuffer font = ReadFirmwareSection(file);
            return sim::Bytes(font.begin(), font.end());
        });
    }

    // Until the first page stands, with the language's name shown in the top bar.
    void EnterSetupIn(std::string_view language, std::string_view name) {
        machine.nvram.Set(u"PlatformLang", EFI_GLOBAL_VARIABLE, sim::Bytes(language.begin(), language.end() + 1));
        machine.PowerOn();
        machine.Press(Key::Delete);
        ASSERT_TRUE(machine.WaitFor(name, 10s)) << machine.ScreenText();
        machine.Settle();
    }

    size_t EastAsianSectionReads() { return std::ranges::count(machine.Flash().sectionsRead, EastAsianFontFileGuid); }
};

TEST_F(FontsTest, TheBoardsFileFontIsReadByItsNameAndElseFromTheFlash) {
    static_assert(kUrlFontFileGuid == EastAsianFontFileGuid, "the reference board keeps its largest font on a disk");
    EnterSetup();
    EXPECT_EQ(FamilyOfTheFileFont(), "Droid Sans Fallback");

    // Another font under that name shows which one was read.
    PutTheFileFont(FontFile(HeadingFontFileGuid));
    EnterSetup();
    EXPECT_EQ(FamilyOfTheFileFont(), "Roboto");
}

// Entering setup hints no text, in either mode and in English or Japanese: every glyph of the first screens was
// rendered when the driver was built, with the measures of its font. An English entry opens no font at all; a
// Japanese one opens the regular font, which alone can tell that it lacks the East Asian characters.
TEST_F(FontsTest, EntryRendersNoGlyphThroughFreeType) {
    for (const auto& [language, name, faces] : {std::tuple{"en-US", "English", 0u}, {"ja-JP", "日本語", 1u}}) {
        for (const uint8_t easyMode : {0, 1}) {
            machine.EditVariable<SETUP_DATA>(u"Setup", [=](auto& setup) { setup.startInEasyMode = easyMode; });
            EnterSetupIn(language, name);
            const std::string entry = std::string(language) + (easyMode ? " easy mode" : " advanced mode");
            EXPECT_EQ(machine.Call([] { return SkGlyphCache::FreeTypeRenders(); }), 0u) << entry;
            EXPECT_EQ(machine.Call([] { return SkTypeface::FacesOpened(); }), faces) << entry;
        }
    }
}

// A Japanese entry takes the East Asian glyphs from the table made with the board's own font, whose copy on the disk
// is told by its first bytes, so the font is not read; another font under its name is never drawn from the table,
// nor is one that changes on the disk once setup has looked at it.
TEST_F(FontsTest, TheEastAsianTableServesTheBoardsOwnFontUnread) {
    const auto table = [&] { return machine.Call([] { return FindGuiTypeface(kUrlFontFileGuid)->prerendered(); }); };
    PutTheFileFont(FontFile(EastAsianFontFileGuid));
    const size_t sectionReads = EastAsianSectionReads();
    EnterSetupIn("ja-JP", "日本語");
    EXPECT_EQ(table(), &kEastAsianFontGlyphs);
    EXPECT_EQ(machine.Call([] { return SkGlyphCache::FreeTypeRenders(); }), 0u);
    EXPECT_EQ(EastAsianSectionReads(), sectionReads);

    PutTheFileFont(FontFile(HeadingFontFileGuid));
    EXPECT_EQ(FamilyOfTheFileFont(), "Roboto");
    EXPECT_EQ(table(), nullptr);

    EnterSetupIn("ja-JP", "日本語");
    EXPECT_EQ(table(), nullptr);
}

bool SameGlyph(const SkGlyph& table, const SkGlyph& rendered) {
    const SkIRect& area = rendered.image.bounds();
    if (table.advance != rendered.advance || table.lsbDelta != rendered.lsbDelta ||
        table.rsbDelta != rendered.rsbDelta || table.image.bounds() != area) {
        return false;
    }
    for (int32_t row = area.top; row < area.bottom; ++row) {
        if (!std::equal(rendered.image.at(area.left, row), rendered.image.at(area.left, row) + area.width(),
                        table.image.at(area.left, row))) {
            return false;
        }
    }
    return true;
}

// So a new FreeType or a new font cannot draw the first screens differently from the rest: every glyph of the tables
// equals the one that FreeType renders now. A table is never used for another font's bytes.
TEST_F(FontsTest, TheBuildsGlyphsAreThoseFreeTypeRenders) {
    EnterSetup();
    machine.Call([] {
        constexpr size_t kPrintableAscii = 95, kKanaAndKanji = 300;
        for (const auto& [fileGuid, table, least] :
             {std::tuple{RegularFontFileGuid, &kRegularFontGlyphs, kPrintableAscii},
              {EastAsianFontFileGuid, &kEastAsianFontGlyphs, kKanaAndKanji}}) {
            const PoolBuffer file = ReadFirmwareSection(fileGuid);
            auto rendered = SkTypeface::CreateFromStream(SkMemoryStream(file.Bytes()));
            auto drawn = SkTypeface::CreateFromStream(SkMemoryStream(file.Bytes()), table);
            ASSERT_TRUE(rendered && drawn);
            ASSERT_EQ(drawn->prerendered(), table);
            size_t compared = 0;
            for (const PrerenderedSize& size : table->sizes) {
                SkPaint renderedPaint, drawnPaint;
                renderedPaint.setTypeface(rendered.get());
                drawnPaint.setTypeface(drawn.get());
                renderedPaint.setTextSize(size.textSize);
                drawnPaint.setTextSize(size.textSize);
                const SkPaint::FontMetrics fromFace = renderedPaint.getFontMetrics();
                const SkPaint::FontMetrics fromUnits = drawnPaint.getFontMetrics();
                EXPECT_EQ(std::tie(fromUnits.ascent, fromUnits.descent, fromUnits.leading),
                          std::tie(fromFace.ascent, fromFace.descent, fromFace.leading))
                    << "at " << size.textSize;
                for (const PrerenderedGlyph& glyph : size.glyphs) {
                    const uint64_t renders = SkGlyphCache::FreeTypeRenders();
                    const SkGlyph& fromTable = SkGlyphCache::For(drawnPaint).getUnicharMetrics(glyph.character);
                    EXPECT_EQ(SkGlyphCache::FreeTypeRenders(), renders);
                    const SkGlyph& fromFreeType = SkGlyphCache::For(renderedPaint).getUnicharMetrics(glyph.character);
                    EXPECT_TRUE(SameGlyph(fromTable, fromFreeType))
                        << "U+" << std::hex << glyph.character << std::dec << " at " << size.textSize;
                    ++compared;
                }
            }
            EXPECT_GT(compared, table->sizes.size() * least / 2);
        }

        const PoolBuffer headingFile = ReadFirmwareSection(HeadingFontFileGuid);
        for (const PrerenderedFace* table : {&kRegularFontGlyphs, &kEastAsianFontGlyphs}) {
            auto heading = SkTypeface::CreateFromStream(SkMemoryStream(headingFile.Bytes()), table);
            ASSERT_TRUE(heading);
            EXPECT_EQ(heading->prerendered(), nullptr);
        }
    });
}

}  // namespace

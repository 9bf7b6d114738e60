// The fonts of the graphical setup, from the flash and from a file system.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "gui/setup/session/regular_font_glyphs.h"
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
};

TEST_F(FontsTest, TheBoardsFileFontIsReadByItsNameAndElseFromTheFlash) {
    static_assert(kUrlFontFileGuid == EastAsianFontFileGuid, "the reference board keeps its largest font on a disk");
    EnterSetup();
    EXPECT_EQ(FamilyOfTheFileFont(), "Droid Sans Fallback");

    // Another font under that name shows which one was read.
    const sim::Bytes other = machine.Call([] {
        const PoolBuffer font = ReadFirmwareSection(HeadingFontFileGuid);
        return sim::Bytes(font.begin(), font.end());
    });
    const std::string_view name = std::string_view(kUrlFontName).substr(std::string_view("file://").size());
    machine.Disk().files.Write(std::u16string(name.begin(), name.end()), other);
    EnterSetup();
    EXPECT_EQ(FamilyOfTheFileFont(), "Roboto");
}

// Entering setup in English hints no text: every glyph of its screens was rendered when the driver was built.
TEST_F(FontsTest, EntryRendersNoGlyphThroughFreeType) {
    EnterSetup();
    EXPECT_EQ(machine.Call([] { return SkGlyphCache::FreeTypeRenders(); }), 0u);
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

// So a new FreeType or a new font cannot draw the first screens differently from the rest: every glyph of the table
// equals the one that FreeType renders now. A table is never used for another font's bytes.
TEST_F(FontsTest, TheBuildsGlyphsAreThoseFreeTypeRenders) {
    EnterSetup();
    machine.Call([] {
        const PoolBuffer regularFile = ReadFirmwareSection(RegularFontFileGuid);
        auto rendered = SkTypeface::CreateFromStream(SkMemoryStream(regularFile.Bytes()));
        auto drawn = SkTypeface::CreateFromStream(SkMemoryStream(regularFile.Bytes()), &kRegularFontGlyphs);
        ASSERT_TRUE(rendered && drawn);
        ASSERT_EQ(drawn->prerendered(), &kRegularFontGlyphs);
        constexpr size_t kPrintableAscii = 95;
        size_t compared = 0;
        for (const PrerenderedSize& size : kRegularFontGlyphs.sizes) {
            SkPaint renderedPaint, drawnPaint;
            renderedPaint.setTypeface(rendered.get());
            drawnPaint.setTypeface(drawn.get());
            renderedPaint.setTextSize(size.textSize);
            drawnPaint.setTextSize(size.textSize);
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
        EXPECT_GT(compared, kRegularFontGlyphs.sizes.size() * kPrintableAscii / 2);

        const PoolBuffer headingFile = ReadFirmwareSection(HeadingFontFileGuid);
        auto heading = SkTypeface::CreateFromStream(SkMemoryStream(headingFile.Bytes()), &kRegularFontGlyphs);
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->prerendered(), nullptr);
    });
}

}  // namespace

// The fonts of the graphical setup, from the flash and from a file system.
#include <ft2build.h>
#include FT_FREETYPE_H

#include "gui/toolkit/fonts.h"
#include "platform/build_settings.h"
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

}  // namespace

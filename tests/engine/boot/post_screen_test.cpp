/*
 * Boots a simulated machine and checks what a user or an operating system would find afterwards:
 * pixels on the display, ACPI tables, text on the console and the boot that follows. Most tests
 * put a picture or provider in place and choose a boot mode, then call PowerOn, since that is the
 * step that reads this setup; only then do they look at the display or press keys. The picture
 * helpers use flat colours, so one bounding box per colour is enough to tell position, scale and
 * clipping. The last few tests call the bitmap decoder, the scaler and the key mapping directly,
 * without a boot.
 */
#include <numeric>

#include "engine/boot/boot_ui_services.h"
#include "engine/boot/key_actions.h"
#include "engine/boot/post/bgrt.h"
#include "engine/boot/post/logo_decoders.h"
#include "engine/core/hii_strings.h"
#include "platform/build_settings.h"
#include "platform/runtime/byte_writer.h"
#include "platform/runtime/print.h"
#include "platform/uefi/private/board_item_control.h"
#include "platform/uefi/private/post_logo.h"
#include "resources/string_ids.h"
#include "tests/engine/boot/boot_test.h"
#include "tests/sim/devices/post_devices.h"

namespace {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlack = 0;
// HintWasDrawn compares this with whole rendered strings, so a change of a single letter in the
// product's hint makes the positive check fail and the negative ones pass for the wrong reason.
constexpr char kHint[] = "Please press DEL or F2 to enter UEFI BIOS setting";

using Box = std::array<int, 4>;

class PostScreenTest : public BootTest {
protected:
    // Gives the machine one bootable system, which WaitForBoot later reports as "System 1".
    PostScreenTest() { AddSystems({1}); }

    // Left, top, width and height of the pixels of that colour.
    Box BoxOf(uint32_t color) {
        int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
        const int width = machine.display.Width();
        const uint32_t* pixels = machine.display.Pixels().data();
        for (int i = 0, count = width * machine.display.Height(); i < count; ++i) {
            // The mask drops the top byte of the pixel, which carries no colour.
            if ((pixels[i] & 0xFFFFFF) != color) continue;
            left = std::min(left, i % width), right = std::max(right, i % width);
            // The index only rises, so the latest match is also the lowest row and needs no max,
            // unlike the right edge.
            top = std::min(top, i / width), bottom = i / width;
        }
        // Both edges are inclusive, hence the added one: columns 307 to 715 make a width of 409.
        return right < 0 ? Box{} : Box{left, top, right - left + 1, bottom - top + 1};
    }

    bool HintWasDrawn() { return std::ranges::count(machine.font.rendered, kHint) != 0; }

    // Returns a copy of the installed table after checking the checksums. It looks the table up
    // afresh on each call, so a test that expects a change has to call it again.
    BGRT_TABLE Bgrt() {
        const Bytes* table = machine.tables.FindAcpi("BGRT");
        // The comma lets one statement record the failure and still return a zeroed table, so the
        // caller goes on without reading through a null pointer.
        if (!table) return ADD_FAILURE() << "There is no BGRT", BGRT_TABLE{};
        // The firmware may seal its own copy; ours must be sound as well.
        for (const sim::ByteSpan bytes : {sim::ByteSpan(*table), BytesOf(*gBgrtTable)}) {
            // An ACPI table is valid when its bytes, checksum included, add up to a multiple of
            // 256.
            EXPECT_EQ(std::accumulate(bytes.begin(), bytes.end(), 0) % 256, 0);
        }
        return ByteReader(*table).Read<BGRT_TABLE>();
    }
};

// Two logos are stored in different colours so that each can be found separately: the red one
// while the logo screen is up, the green one on the text screen that Tab brings.
TEST_F(PostScreenTest, TheLogoIsScaledPlacedAndPublishedUntilTabTakesItAway) {
    machine.Flash().Put(DefaultLogoFileGuid, sim::PlainBmp(200, 100, kRed));
    machine.Flash().Put(PostLogoFileGuid, sim::PlainBmp(50, 20, kGreen));
    SetQuietBoot(QUIET_BOOT_NATIVE);
    machine.PowerOn();
    // The 200 by 100 picture is enlarged to 409 by 204, which keeps its two to one shape to within
    // a pixel.
    EXPECT_EQ(BoxOf(kRed), (Box{307, 191, 409, 204}));
    EXPECT_TRUE(HintWasDrawn());
    const BGRT_TABLE table = Bgrt();
    // The offsets in the table have to match the place where the logo was drawn, and a status of 1
    // says that the image is on the screen. The unary plus makes a plain value of each field,
    // which the tuple can hold.
    EXPECT_EQ(std::tuple(+table.imageOffsetX, +table.imageOffsetY, +table.status), std::tuple(307, 191, 1));
    // The first 54 bytes of a bitmap are its file header of 14 and its information header of 40.
    // Skipping them compares the pixels alone, so the published image must be the scaled one and
    // not the 200 by 100 source.
    EXPECT_TRUE(std::ranges::equal(BmpFileAt(reinterpret_cast<const uint8_t*>(table.imageAddress)).subspan(54),
                                   sim::ByteSpan(sim::PlainBmp(409, 204, kRed)).subspan(54)));

    machine.Press(Key::Tab);
    EXPECT_EQ(Bgrt().status, 0);
    EXPECT_EQ(BoxOf(kRed), Box{});
    EXPECT_EQ(BoxOf(kGreen), (Box{112, 89, 50, 20}));
    // A later request to update the logo must not mark it as shown again once the user has left
    // the logo screen.
    gBootLogoUpdate.BootLogoUpdate();
    EXPECT_EQ(Bgrt().status, 0);
}

// The firmware's table is added twice, so removing only the first match would leave a count of
// two. Its offset of 1 differs from our 307, which tells whose table survived.
TEST_F(PostScreenTest, OurTableTakesThePlaceOfOneThatTheFirmwarePublished) {
    BGRT_TABLE theirs{.signature = {'B', 'G', 'R', 'T'}, .length = sizeof(BGRT_TABLE), .imageOffsetX = 1};
    machine.tables.AddFirmwareAcpi(Bytes(BytesOf(theirs).begin(), BytesOf(theirs).end()));
    machine.tables.AddFirmwareAcpi(Bytes(BytesOf(theirs).begin(), BytesOf(theirs).end()));
    machine.Flash().Put(DefaultLogoFileGuid, sim::PlainBmp(200, 100, kRed));
    SetQuietBoot(QUIET_BOOT_NATIVE);
    machine.PowerOn();
    EXPECT_EQ(machine.tables.CountAcpi("BGRT"), 1);
    EXPECT_EQ(Bgrt().imageOffsetX, 307);

    machine.Press(Key::Tab);
    EXPECT_EQ(machine.tables.CountAcpi("BGRT"), 1);
    // Tab changes the status of the table in place: the offset stays at 307 and no second table
    // appears.
    EXPECT_EQ(std::tuple(+Bgrt().imageOffsetX, +Bgrt().status), std::tuple(307, 0));
}

// The fallback is the 1024 wide mode, and two different causes lead to it: a preferred size of
// 1680 by 1050, and a monitor description that is too short to use. A preference for 2560 by 1440
// ends in the 1920 wide mode.
TEST_F(PostScreenTest, TheMonitorChoosesTheMode) {
    const struct {
        uint32_t width, height;
        size_t edidSize;
        int chosenWidth;
    } cases[] = {{1280, 1024, 128, 1280}, {2560, 1440, 128, 1920}, {1680, 1050, 128, 1024}, {1280, 1024, 64, 1024}};
    sim::Monitor monitor(machine);
    machine.display.startMode = 0;
    SetQuietBoot(QUIET_BOOT_NATIVE);
    for (const auto& [width, height, edidSize, chosenWidth] : cases) {
        monitor.Prefer(width, height);
        // Cutting the block comes after the preference is set. With 64 bytes the last case asks
        // for the same 1280 by 1024 as the first, yet gets 1024, so only the length makes the
        // difference.
        monitor.edid.resize(edidSize);
        machine.PowerOn();
        EXPECT_EQ(machine.display.Width(), chosenWidth) << width << " x " << height;
    }
}

// The expected boxes follow from a mode of 800 by 600, the size that leaves a 790 by 500 logo a
// margin of 5 at the sides and 50 above and below.
TEST_F(PostScreenTest, AFullScreenLogoGetsAModeOfItsSizeAndBadgesTheirPlaces) {
    sim::Badging badging(machine);
    badging.badges = {{sim::PlainBmp(30, 20, kGreen), EfiBadgingDisplayAttributeRightBottom, 5, 7},
                      {sim::PlainBmp(30, 20, 0x0000FF), EfiBadgingDisplayAttributeLeftTop, -10, -5}};
    machine.display.startMode = 0;
    machine.Flash().Put(DefaultLogoFileGuid, sim::PlainBmp(790, 500, kRed));
    SetQuietBoot(QUIET_BOOT_ON);
    machine.PowerOn();
    EXPECT_EQ(BoxOf(kRed), (Box{5, 50, 790, 500}));
    // Offsets of a right bottom badge count inwards from that corner: 800 - 30 - 5 is 765 and 600
    // - 20 - 7 is 573.
    EXPECT_EQ(BoxOf(kGreen), (Box{765, 573, 30, 20}));
    // Negative offsets push the badge past the corner and it is clipped, not moved: 30 by 20 at
    // -10, -5 leaves 20 by 15 visible.
    EXPECT_EQ(BoxOf(0x0000FF), (Box{0, 0, 20, 15}));
    EXPECT_EQ(machine.tables.FindAcpi("BGRT"), nullptr);
}

// The bad files are a truncated one, one of no width, one a single pixel wide but 2000 high, and
// one of three bytes. Each gets its own boot, which must publish no table, draw no hint and still
// reach the system.
TEST_F(PostScreenTest, ALogoThatCannotBeShownDoesNotStopTheBoot) {
    Bytes cutShort = sim::PlainBmp(20, 20, kRed);
    cutShort.resize(200);
    SetQuietBoot(QUIET_BOOT_NATIVE);
    for (const Bytes& file :
         {cutShort, sim::PlainBmp(0, 5, kRed), sim::PlainBmp(1, 2000, kRed), Bytes{0xFF, 0xD8, 0xFF}}) {
        machine.Flash().Put(DefaultLogoFileGuid, file);
        machine.PowerOn();
        EXPECT_EQ(machine.tables.FindAcpi("BGRT"), nullptr);
        EXPECT_FALSE(HintWasDrawn());
        EXPECT_EQ(WaitForBoot(), "System 1");
    }
}

TEST_F(PostScreenTest, A4KScreenGetsItsHintAsAPictureThatTheBoardCanHide) {
    // A picture of its own rather than the board's, whose colours a port changes.
    machine.Flash().Put(PostImageFileGuid, sim::PlainBmp(640, 96, kRed));
    // With no default logo stored, the hint picture is what the red on the screen must come from.
    machine.Flash().Remove(DefaultLogoFileGuid);
    machine.display.modes = {{3840, 2160}};
    machine.display.startMode = 0;
    SetQuietBoot(QUIET_BOOT_ON);
    // Looks at one row, 60 pixels above the bottom edge, which the 96 high picture must cross. The
    // largest pixel of that row is red if the picture was drawn and black if nothing was.
    const auto brightestOfLettering = [&] {
        const auto row = machine.display.Pixels().begin() + 3840 * (2160 - 60);
        return *std::max_element(row, row + 3840);
    };
    machine.PowerOn();
    EXPECT_EQ(brightestOfLettering(), kRed);
    EXPECT_FALSE(HintWasDrawn());

    // The setting is changed inside the second boot, just before the driver runs, so that the
    // driver already finds the hint switched off when it draws.
    machine.BeforeDriver([&] {
        machine.EditVariable<BOARD_ITEM_CONTROL>(BOARD_ITEM_CONTROL::kName,
                                                 [](auto& items) { items.showPostHint = 0; });
    });
    machine.PowerOn();
    EXPECT_EQ(brightestOfLettering(), kBlack);
}

// The provider hands over a place and a bare pointer, with no length or size, so the 5 by 3 has to
// come from the header of the bitmap itself.
TEST_F(PostScreenTest, AnOemLogoIsReadByItsOwnHeader) {
    static const Bytes file = sim::PlainBmp(5, 3, kGreen);
    // Static storage lets the lambdas refer to the file without a capture, which they need to
    // convert to the plain function pointers of the protocol.
    static OemLogoProtocol provider = {
        .Shown = sim::kSucceeds,
        .GetPicture =
            [](intptr_t* x, intptr_t* y, const uint8_t** picture) {
                std::tie(*x, *y, *picture) = std::tuple(20, 30, file.data());
                return EFI_SUCCESS;
            },
    };
    machine.BeforeImages([&] { machine.handles.Install(&provider); });
    RequestBootFlow(BOOT_FLOW_OEM_LOGO);
    machine.PowerOn();
    EXPECT_EQ(BoxOf(kGreen), (Box{20, 30, 5, 3}));
}

// 100 pixels in 7 steps give 14 whole pixels a step, so the bar is 98 wide and the remaining 2 are
// not used.
TEST_F(PostScreenTest, TheProgressBarGrowsInWholeSteps) {
    constexpr uint32_t kGrey = 0xC0C0C0;
    machine.Flash().Remove(DefaultLogoFileGuid);
    SetQuietBoot(QUIET_BOOT_ON);
    machine.PowerOn();
    // An update before a bar was started is refused, and so is a bar of zero steps, which would
    // leave nothing to divide the width by.
    EXPECT_EQ(UpdateProgressBar(), EFI_UNSUPPORTED);
    EXPECT_EQ(StartProgressBar(10, 20, 100, 12, 0), EFI_INVALID_PARAMETER);
    ASSERT_EQ(StartProgressBar(10, 20, 100, 12, 7), EFI_SUCCESS);
    UpdateProgressBar();
    UpdateProgressBar();
    EXPECT_EQ(BoxOf(kGrey), (Box{10, 20, 98, 12}));
    // Two steps fill 28 pixels, columns 10 to 37, so column 38 is still black. The row, 26, lies
    // inside the bar, away from the outline that already spans all 98 pixels.
    EXPECT_EQ(machine.display.Pixel(10 + 27, 26), kGrey);
    EXPECT_EQ(machine.display.Pixel(10 + 28, 26), kBlack);
}

// Text printed while the logo is up is kept and appears after the switch. The switch works once: a
// second one, and moving the cursor afterwards, are answered with EFI_UNSUPPORTED.
TEST_F(PostScreenTest, TextPrintedBehindTheLogoShowsOnTheTextScreen) {
    SetQuietBoot(QUIET_BOOT_ON);
    machine.PowerOn();
    PrintPostText(u"Memory test passed");
    EXPECT_FALSE(machine.Shows("Memory test passed"));
    EXPECT_EQ(SwitchToPostScreen(), EFI_SUCCESS);
    EXPECT_EQ(machine.console.Row(4), "Memory test passed");
    EXPECT_EQ(SwitchToPostScreen(), EFI_UNSUPPORTED);
    EXPECT_EQ(SetPostCursor(100, 0), EFI_UNSUPPORTED);
}

TEST_F(PostScreenTest, AProviderTakesOverPopupsAndThePasswordPrompt) {
    sim::UiOverride provider(machine);
    provider.selection = 1;
    provider.accessLevel = 2;
    // The password must exist before power on, since the prompt is part of the boot; the order of
    // the recorded calls shows it coming ahead of the message box.
    SetPasswords(u"user", u"");
    machine.PowerOn();
    uint8_t selection = 0;
    EXPECT_EQ(gBootUiServices.ShowMessageBox(u"T", u"M", MSGBOX_TYPE_YES_NO, &selection), EFI_SUCCESS);
    EXPECT_EQ(selection, 1);
    EXPECT_EQ(provider.calls, Names({"PromptPassword", "ShowMessageBox"}));
    EXPECT_EQ(WaitForBoot(), "System 1");
}

// Another driver reads what it is handed as plain bytes, never as the engine's own objects.
TEST_F(PostScreenTest, AProviderReadsTheLanguagesAndThePostStateAsRecords) {
    // Reads eight bytes by copying, so neither the alignment nor the declared type of the memory
    // matters.
    const auto word = [](const void* at, size_t offset) {
        uint64_t value = 0;
        std::memcpy(&value, static_cast<const uint8_t*>(at) + offset, sizeof(value));
        return value;
    };
    sim::UiOverride provider(machine);
    machine.PowerOn();
    uint8_t selection = 0;
    ASSERT_EQ(gBootUiServices.ShowMessageBox(u"T", u"M", MSGBOX_TYPE_OK, &selection), EFI_SUCCESS);

    // Both entries are addresses of variables: the count is read through one, and the start of the
    // records through the other, which takes one more step.
    const auto [table, count] = provider.data[UI_OVERRIDE_DATA_LANGUAGES];
    ASSERT_TRUE(table && count);
    ASSERT_EQ(word(count, 0), 9u);
    const auto* records = reinterpret_cast<const uint8_t*>(word(table, 0));
    // A record takes 32 bytes: three pointers at 0, 8 and 16, then a 16 bit string token at 24.
    // French is the second record, so it starts at byte 32.
    const uint8_t* french = records + 1 * 32;
    EXPECT_STREQ(reinterpret_cast<const char*>(word(french, 0)), "fr-FR");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(word(french, 8))), u"fr-FR");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(word(french, 16))), u"Français");
    uint16_t token = 0;
    std::memcpy(&token, french + 24, sizeof(token));
    EXPECT_EQ(HiiGetString(gSetupHiiHandle, token, u"en-US"), u"Français");

    const void* state = provider.data[UI_OVERRIDE_DATA_POST_STATE].second;
    EXPECT_EQ(word(state, 0), uint64_t{POST_STATE_BOOT_FLOW});
    // The provider holds the address of the state, not a copy, so a change made later shows
    // through the same pointer.
    gPostState = POST_STATE_BOOTING;
    EXPECT_EQ(word(state, 0), uint64_t{POST_STATE_BOOTING});
}

TEST_F(PostScreenTest, TheVersionLineCarriesTheBoardsVersion) {
    machine.PowerOn();
    EXPECT_NE(SetupText(STR_VERSION_LINE).find(Format(u"2.17.%a%a", kVersionMajor, kVersionMinor)),
              std::u16string::npos);
}

TEST_F(PostScreenTest, PalettesAreReadAtEveryDepth) {
    const struct {
        uint16_t depth;
        Bytes rows;
    } cases[] = {
        {1, {0x40, 0, 0, 0, 0xA0, 0, 0, 0}}, {4, {0x01, 0, 0, 0, 0x10, 0x10, 0, 0}}, {8, {0, 1, 0, 0, 1, 0, 1, 0}}};
    for (const auto& [depth, rows] : cases) {
        // The pixels start at 62, after 54 bytes of headers and two palette entries of 4 bytes
        // each.
        const BMP_IMAGE_HEADER header{.signature = BMP_IMAGE_HEADER::kSignature,
                                      .pixelOffset = 62,
                                      .width = 3,
                                      .height = 2,
                                      .bitsPerPixel = depth};
        BltImage image;
        // Rows are padded to 4 bytes and stored bottom row first. At depth 1, 0x40 has the bits
        // 010, red green red, and is the lower row; 0xA0 has 101, green red green, and comes out
        // on top.
        ASSERT_EQ(DecodeLogo(ByteWriter().Write(header).U32(kRed).U32(kGreen).Bytes(rows).Take(), image), EFI_SUCCESS);
        const uint32_t* pixels = image.buffer.As<uint32_t>();
        EXPECT_EQ(std::vector(pixels, pixels + 6), std::vector({kGreen, kRed, kGreen, kRed, kGreen, kRed})) << depth;
    }
}

TEST_F(PostScreenTest, ScalingBlendsNeighboursAndRepeatsTheEdge) {
    BltImage source = BltImage::Allocate(2, 1), target = BltImage::Allocate(4, 2);
    source.Row(0)[1].Red = 200;
    ScaleImageBilinear(source, target);
    std::vector<int> reds;
    for (const auto& pixel : std::span(target.Row(1), 4)) reds.push_back(pixel.Red);
    // Each target pixel moves half a source pixel: positions 0, 0.5, 1 and 1.5 give 0, 100, 200
    // and 200, the last one repeating the edge. Row 1 is read because the source has a single row,
    // so the edge is repeated downwards too.
    EXPECT_EQ(reds, std::vector({0, 100, 200, 200}));
}

// Shift turns Tab into an action of its own, while Control with Tab matches nothing. A small k has
// its own action but a shifted K counts as any letter, and an empty key gives none.
TEST(KeyActionTest, ModifiersDecideWhichRowMatches) {
    const auto action = [](char16_t character, uint32_t modifiers) {
        // UEFI defines the modifier bits only when the valid flag is set as well, so the helper
        // sets it for each case.
        return MapKeyToAction({.character = character, .shiftState = EFI_SHIFT_STATE_VALID | modifiers});
    };
    EXPECT_EQ(action(u'\t', 0), KEY_ACTION_TAB);
    EXPECT_EQ(action(u'\t', EFI_RIGHT_SHIFT_PRESSED), KEY_ACTION_SHIFT_TAB);
    EXPECT_EQ(action(u'\t', EFI_LEFT_CONTROL_PRESSED), KEY_ACTION_NONE);
    EXPECT_EQ(action(u'k', 0), KEY_ACTION_K);
    EXPECT_EQ(action(u'K', EFI_LEFT_SHIFT_PRESSED), KEY_ACTION_LETTER);
    EXPECT_EQ(action(0, 0), KEY_ACTION_NONE);
}

}  // namespace

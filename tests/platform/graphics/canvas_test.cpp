/*
 * Draws small shapes, pictures and text with the canvas into a 100 by 100 pixel bitmap, then
 * checks exact pixels, the covered area or the bounding box of the ink. Expected values come from
 * plain geometry, from a second way of drawing the same thing, or from counters in the callbacks
 * that hand font bytes over. The fixture powers the simulated machine on before it creates its
 * bitmap, and the font tests then read their files from the firmware volume. Typefaces affect one
 * another while they exist, because a character that one lacks is looked for in the others, so the
 * font tests take care over when each is created and destroyed.
 */
#include "platform/graphics/canvas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "platform/graphics/glyph_cache.h"
#include "platform/graphics/prerendered_glyphs.h"
#include "platform/graphics/stream.h"
#include "platform/graphics/typeface.h"
#include "platform/runtime/firmware_volume.h"
#include "platform/uefi/private/font_files.h"
#include "tests/sim/machine.h"

namespace {

// Colours are 0xAARRGGBB. An opaque one is the same with its alpha multiplied in, so these
// constants serve both as paint colours and as expected pixels; a translucent colour such as
// 0x80FF0000 does not.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

// The pixels are copied row by row from the top left, so the list must not hold more than width *
// height of them. With no list nothing is copied, and tests that measure ink without calling Clear
// first count on the new bitmap being transparent.
SkBitmap Picture(int width, int height, std::vector<uint32_t> pixels = {}) {
    SkBitmap bitmap;
    bitmap.setConfig(SkBitmap::kARGB_8888_Config, width, height);
    // An EXPECT rather than an ASSERT, because a function that returns a value cannot use ASSERT.
    EXPECT_TRUE(bitmap.allocPixels());
    std::ranges::copy(pixels, bitmap.getPixels());
    return bitmap;
}

SkPaint Paint(SkColor color, bool antiAlias = false) {
    SkPaint paint;
    paint.setColor(color);
    paint.setAntiAlias(antiAlias);
    return paint;
}

// Gives each test a powered machine and a canvas that draws into `surface`. Tests draw through the
// canvas and read through the bitmap, so the two must go on sharing the same pixels.
class CanvasTest : public MachineTest {
protected:
    CanvasTest() {
        machine.PowerOn(Boot::FirmwareOnly);
        surface = Picture(100, 100);
        canvas.setBitmapDevice(surface);
    }

    // The coordinates are not checked here: both must lie in 0 to 99.
    uint32_t At(int x, int y) const { return *surface.getAddr32(x, y); }
    int Alpha(int x, int y) const { return static_cast<int>(At(x, y) >> 24); }
    void Clear() { surface.eraseARGB(0, 0, 0, 0); }

    // The painted area in pixels, counting partly covered ones by their share.
    double Area() const {
        // Index i stands for column i % 100 of row i / 100. A fully covered pixel adds exactly 1,
        // which lets tests of sharp shapes compare the sum with EXPECT_EQ.
        double sum = 0;
        for (int i = 0; i < 100 * 100; ++i) sum += Alpha(i % 100, i / 100) / 255.0;
        return sum;
    }

    // The smallest rectangle around the pixels whose alpha is not zero, with right and bottom one
    // past the last of them: a single pixel at (5, 14) gives {5, 14, 6, 15}. A surface without ink
    // gives an empty rectangle.
    SkRect Ink() const {
        SkRect box;
        for (int i = 0; i < 100 * 100; ++i) {
            if (Alpha(i % 100, i / 100) != 0) box.join(SkRect::MakeXYWH(i % 100, i / 100, 1, 1));
        }
        return box;
    }

    SkBitmap surface;
    SkCanvas canvas;
};

TEST(GeometryTest, TouchingRectanglesStayApartAndRotationIsClockwise) {
    SkRect rect{0, 0, 10, 10};
    // Rectangles that share only the edge x = 10 do not intersect, and the failed call must leave
    // `rect` as it was, which the comparison with {0, 0, 10, 10} below confirms.
    EXPECT_FALSE(rect.intersect({10, 0, 20, 10}));
    EXPECT_FALSE(rect.intersects({5, 5, 5, 5}));
    // Joining an empty rectangle changes nothing, even one such as {50, 50, 50, 60} that has a
    // height but no width.
    rect.join({});
    rect.join({50, 50, 50, 60});
    EXPECT_EQ(rect, (SkRect{0, 0, 10, 10}));

    SkMatrix turn;
    turn.setRotate(90, 10, 10);
    // A turn of 90 degrees about (10, 10) takes (x, y) to (20 - y, x), so x from 10 to 40 becomes
    // y from 10 to 40, and y from 10 to 20 becomes x from 10 down to 0.
    EXPECT_EQ(turn.mapRect({10, 10, 40, 20}), (SkRect{0, 10, 10, 40}));
}

TEST_F(CanvasTest, ColoursBlendOverWhatIsThere) {
    canvas.drawPaint(Paint(kBlue));
    canvas.drawRect({10, 10, 20, 20}, Paint(0x80FF0000));
    // Alpha 0x80 is 128 of 255, so red adds 128 (0x80) and the blue beneath keeps 127 (0x7F). The
    // result stays opaque.
    EXPECT_EQ(At(10, 10), 0xFF80007F);
    // The right edge is exclusive: column 20 is the first one that the rectangle leaves alone.
    EXPECT_EQ(At(20, 19), kBlue);
}

TEST_F(CanvasTest, ShapesCoverTheirArea) {
    SkPaint paint = Paint(kWhite, true);
    canvas.drawRect({10.5f, 10, 20, 20}, paint);
    // The left edge at 10.5 covers half of column 10, and half of 255 is about 128.
    EXPECT_NEAR(Alpha(10, 15), 128, 1);

    Clear();
    // Radii of 100 do not fit in a side of 80 and are limited to 40, which makes the shape a
    // circle of radius 40.
    canvas.drawRoundRect({10, 10, 90, 90}, 100, 100, paint);
    EXPECT_NEAR(Area(), std::numbers::pi * 40 * 40, 25);

    Clear();
    paint.setStyle(SkPaint::kStroke_Style);
    paint.setStrokeWidth(2);
    canvas.drawRect({10, 10, 60, 40}, paint);
    // A stroke 2 wide reaches 1 to either side of the outline: 52 by 32 outside, less the 48 by 28
    // hole, leaves 320 pixels.
    EXPECT_NEAR(Area(), 52 * 32 - 48 * 28, 1);
    EXPECT_EQ(At(30, 25), 0u);

    Clear();
    const SkPoint points[] = {{10, 10}, {10, 10}, {40, 50}, {90, 50}};
    canvas.drawPoints(SkCanvas::kPolygon_PointMode, points, paint);
    EXPECT_NEAR(Area(), 2 * 100, 3);
}

TEST_F(CanvasTest, UprightLinesAreSharp) {
    // Centred on x = 5, a line one pixel wide would smear over half of columns 4 and 5. It must
    // fill column 5 alone instead, and do so when drawn from the bottom up: rows 14 to 29, 16
    // pixels.
    canvas.drawLine(5, 30, 5, 14, Paint(kWhite, true));
    EXPECT_EQ(Ink(), (SkRect{5, 14, 6, 30}));
    EXPECT_EQ(Area(), 16);

    Clear();
    SkPaint paint = Paint(kWhite);
    paint.setStrokeWidth(3);
    canvas.drawLine(0, 1, 50, 1, paint);
    EXPECT_EQ(Ink(), (SkRect{0, 0, 50, 3}));
}

// Frames one pixel wide and blurred rectangles on whole pixels take short cuts past their outlines; they must give
// every pixel what the outline would, wherever the shape is clipped, and fall back where they do not apply.
TEST_F(CanvasTest, AFrameOnWholePixelsCoversWhatItsOutlineWould) {
    struct Case {
        SkRect rect;
        SkRect clip;
        float width;
        SkColor color;
    };
    const SkRect everywhere = SkRect::MakeWH(100, 100);
    // The first five are meant for the short cut: a plain frame, the smallest one at width 0, a
    // narrow translucent one, one that reaches beyond the surface, and one whose clip leaves just
    // a piece of its top side when it is stroked.
    const Case cases[] = {
        {SkRect::MakeLTRB(10, 10, 30, 20), everywhere, 1, kRed},
        {SkRect::MakeLTRB(5, 7, 7, 9), everywhere, 0, 0xC02040FF},
        {SkRect::MakeLTRB(5, 5, 7, 40), everywhere, 1, 0x80FFFFFF},
        {SkRect::MakeLTRB(-3, -3, 120, 50), everywhere, 1, kBlue},
        {SkRect::MakeLTRB(10, 10, 60, 40), SkRect::MakeLTRB(12, 8, 25, 39), 1, 0xFF00C000},
        // Beyond the short cut: too narrow, off whole pixels, or wider.
        {SkRect::MakeLTRB(10, 10, 11, 30), everywhere, 1, kRed},
        {SkRect::MakeLTRB(10.5f, 10, 30, 20), everywhere, 1, kRed},
        {SkRect::MakeLTRB(10, 10, 30, 20), everywhere, 2, kRed},
    };
    // Shadows too: a blurred rectangle on whole pixels takes a short cut past its outline.
    const std::optional<SkBlurMaskFilter> blurs[] = {std::nullopt,
                                                     SkBlurMaskFilter::Create(4, SkBlurMaskFilter::kOuter_BlurStyle),
                                                     SkBlurMaskFilter::Create(3, SkBlurMaskFilter::kNormal_BlurStyle)};
    // Three blur settings, two clips and eight cases give 48 comparisons.
    for (const auto& blur : blurs) {
        for (const bool masked : {false, true}) {
            for (const Case& test : cases) {
                SCOPED_TRACE(testing::Message()
                             << test.rect.left << "," << test.rect.top << "," << test.rect.right << ","
                             << test.rect.bottom << (masked ? " masked" : "") << (blur ? " blurred" : ""));
                SkPaint frame = Paint(test.color, true);
                // The short cut for blurs is for filled rectangles, the other one for stroked
                // frames. The stroke width has no part in a filled case.
                frame.setStyle(blur ? SkPaint::kFill_Style : SkPaint::kStroke_Style);
                frame.setStrokeWidth(test.width);
                frame.setMaskFilter(blur);
                const auto draw = [&](bool throughOutline) {
                    // An opaque, uneven background makes differences in blending and rounding show
                    // in each colour channel.
                    surface.eraseARGB(0xFF, 0x30, 0x60, 0x90);
                    // Clips only ever narrow, so without this pair the clip of one drawing would
                    // still bind the next.
                    canvas.save();
                    canvas.clipRect(test.clip);
                    if (masked) {
                        // The rounded clip cuts through pixels at its corners, so that it has to
                        // be applied as partial coverage and not just as a rectangle.
                        SkPath round;
                        round.addRoundRect(SkRect::MakeLTRB(-10, 4, 110, 60), 20, 20);
                        canvas.clipPath(round);
                    }
                    SkPath outline;
                    outline.addRect(test.rect);
                    // The same rectangle with the same paint, once as a general path and once
                    // through the call that may take the short cut.
                    throughOutline ? canvas.drawPath(outline, frame) : canvas.drawRect(test.rect, frame);
                    canvas.restore();
                    return std::vector<uint32_t>(surface.getAddr32(0, 0), surface.getAddr32(0, 0) + 100 * 100);
                };
                const std::vector<uint32_t> outlined = draw(true);
                // Compared pixel for pixel without tolerance, so a change to how either way rounds
                // has to be made in both.
                EXPECT_EQ(draw(false), outlined);
                // Guards against an empty proof: two drawings that both left the background alone
                // would be equal too.
                EXPECT_NE(std::ranges::count(outlined, 0xFF306090u), 100 * 100);
            }
        }
    }
}

TEST_F(CanvasTest, ClipsNestAndEndWithRestore) {
    // The lower left half of the surface, where y is greater than x.
    SkPath triangle;
    triangle.moveTo(0, 0);
    triangle.lineTo(100, 100);
    triangle.lineTo(0, 100);
    canvas.save();
    canvas.clipPath(triangle);
    canvas.save();
    canvas.rotate(45, 50, 50);
    // Clipped under a rotation, the 40 by 40 square becomes a diamond about (50, 50). The
    // triangle's long side runs through that centre and halves it, which leaves 800 pixels.
    canvas.clipRect({30, 30, 70, 70});
    canvas.drawPaint(Paint(kWhite));
    EXPECT_NEAR(Area(), 40 * 40 / 2, 5);

    canvas.restore();
    // The inner restore drops the diamond and the rotation but keeps the triangle: (5, 90) lies in
    // it, (90, 5) does not. The outer restore then frees the whole surface.
    canvas.drawBitmapRect(Picture(1, 1, {kRed}), nullptr, {0, 0, 100, 100});
    EXPECT_EQ(At(5, 90), kRed);
    EXPECT_EQ(At(90, 5), 0u);

    canvas.restore();
    canvas.drawPaint(Paint(kBlue));
    EXPECT_EQ(At(90, 5), kBlue);
}

TEST_F(CanvasTest, BitmapsAreMovedScaledAndTurned) {
    const SkBitmap pair = Picture(2, 1, {kRed, kBlue});
    // One pixel to the left, red falls off the surface and just blue lands, on (0, 0).
    canvas.drawBitmap(pair, -1, 0);
    EXPECT_EQ(At(0, 0), kBlue);
    EXPECT_EQ(Area(), 1);

    canvas.drawBitmapRect(pair, nullptr, {0, 10, 100, 20});
    EXPECT_EQ(At(0, 10), kRed);
    EXPECT_EQ(At(99, 19), kBlue);
    // Each source pixel spans 50 columns, with centres at 25 and 75. The centre of column 50 is
    // 50.5, so blue's share is 25.5 / 50 = 0.51, or about 130 of 255.
    EXPECT_NEAR(At(50, 15) & 0xFF, 130, 3);

    // Nothing from outside the source rectangle bleeds in.
    const SkIRect left{0, 0, 1, 1};
    canvas.drawBitmapRect(pair, &left, {0, 30, 100, 40});
    EXPECT_EQ(At(99, 35), kRed);

    Clear();
    canvas.rotate(90, 50, 50);
    canvas.drawBitmapRect(pair, nullptr, {0, 40, 100, 60});
    // The turn takes (x, y) to (100 - y, x): the band from y = 40 to 60 becomes columns 40 to 59,
    // and its left, red end comes out at the top.
    EXPECT_EQ(Ink(), (SkRect{40, 0, 60, 100}));
    EXPECT_EQ(At(50, 0), kRed);
    EXPECT_EQ(At(50, 99), kBlue);
}

TEST_F(CanvasTest, PaintFadesAndRecoloursBitmaps) {
    SkBitmap red = Picture(1, 1, {kRed});
    red.setIsOpaque(true);
    // Only the alpha of this paint matters to a bitmap; its black does not tint the red. Pixels
    // hold colour multiplied by alpha, so half of opaque red reads 0x80800000.
    SkPaint paint = Paint(0x80000000);
    canvas.drawBitmap(red, 0, 0, &paint);
    EXPECT_EQ(At(0, 0), 0x80800000);

    // Four rows for red, green, blue and alpha, each with four factors and an offset. Green takes
    // the old red, blue is the offset 255, and alpha is kept: red becomes cyan, which the paint's
    // alpha then halves to 0x80008080.
    const float redToGreenPlusBlue[] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 1, 0};
    const SkColorMatrixFilter filter(redToGreenPlusBlue);
    paint.setColorFilter(&filter);
    canvas.drawBitmap(red, 1, 0, &paint);
    EXPECT_EQ(At(1, 0), 0x80008080);
}

TEST_F(CanvasTest, BlurReachesItsRadiusAndTheOuterKindSparesTheInside) {
    // A blur of radius 0 is no blur, and Create returns nothing for it.
    EXPECT_FALSE(SkBlurMaskFilter::Create(0, SkBlurMaskFilter::kOuter_BlurStyle));
    SkPaint paint = Paint(kWhite, true);
    paint.setMaskFilter(SkBlurMaskFilter::Create(5, SkBlurMaskFilter::kNormal_BlurStyle));
    canvas.drawRect({30, 30, 70, 70}, paint);
    // Radius 5 widens 30 to 70 by exactly 5 on each side. Blurring only spreads the coverage, so
    // the sum stays that of the sharp square, 1600.
    EXPECT_EQ(Ink(), (SkRect{25, 25, 75, 75}));
    EXPECT_NEAR(Area(), 40 * 40, 5);
    EXPECT_EQ(At(50, 50), kWhite);
    // Kept to compare with the outer kind, which must cast the same shadow outside the shape.
    const int besideTheEdge = Alpha(29, 50);

    // The shape lies outside the clip, and its shadow still falls into it.
    Clear();
    paint.setMaskFilter(SkBlurMaskFilter::Create(5, SkBlurMaskFilter::kOuter_BlurStyle));
    canvas.drawRect({30, 30, 70, 70}, paint);
    EXPECT_EQ(At(30, 50), 0u);
    Clear();
    // The clip ends at x = 30, where the shape begins, so only the shadow in columns 25 to 29 can
    // be seen. Skipping shapes that lie outside the clip without allowing for the blur would lose
    // it.
    canvas.clipRect({0, 0, 30, 100});
    canvas.drawRect({30, 30, 70, 70}, paint);
    EXPECT_EQ(Alpha(29, 50), besideTheEdge);
}

// A view measures its ink only where its canvas drew, so no kind of drawing may reach beyond the area it records.
TEST_F(CanvasTest, EveryDrawingStaysWithinTheAreaItRecords) {
    const SkBitmap picture = Picture(2, 2, {kRed, 0x80000080, 0, kBlue});
    SkPaint blurred = Paint(kWhite, true);
    blurred.setMaskFilter(SkBlurMaskFilter::Create(5, SkBlurMaskFilter::kOuter_BlurStyle));
    SkPaint text = Paint(kWhite, true);
    text.setTextSize(30);
    const std::function<void()> drawings[] = {
        [&] {
            canvas.drawRect({10.5f, 20.25f, 30, 31}, Paint(kRed, true));
        },
        [&] {
            canvas.drawRoundRect({30, 30, 70, 70}, 6, 6, blurred);
        },
        [&] { canvas.drawLine(5, 90, 95, 60, Paint(kBlue, true)); },
        [&] { canvas.drawText(u"Wg", 20, 60, text); },
        [&] {
            canvas.rotate(30, 50, 50);
            canvas.drawText(u"Wg", 20, 60, text);
        },
        [&] {
            canvas.drawBitmapRect(picture, nullptr, {40, 5, 97, 47});
        },
        [&] {
            canvas.rotate(45, 50, 50);
            canvas.drawBitmapRect(picture, nullptr, {20, 20, 80, 80});
        },
        [&] {
            canvas.clipRect({0, 0, 45, 100});
            canvas.drawRoundRect({30, 30, 70, 70}, 6, 6, blurred);
        },
        [&] { canvas.drawPaint(Paint(0x40FFFFFF)); },
    };
    for (size_t i = 0; i < std::size(drawings); ++i) {
        SCOPED_TRACE(i);
        Clear();
        // Forgotten after the erasing and just before the drawing, so that the recorded area
        // belongs to this drawing alone.
        surface.forgetDrawnArea();
        canvas.save();
        drawings[i]();
        canvas.restore();
        const SkRect ink = Ink();
        // A drawing without ink would say nothing about the recorded area.
        ASSERT_FALSE(ink.isEmpty());
        const SkIRect drawn = surface.drawnArea();
        // The record may be larger than the ink but must contain it; equality is not asked for.
        EXPECT_TRUE(drawn.left <= ink.left && drawn.top <= ink.top && drawn.right >= ink.right &&
                    drawn.bottom >= ink.bottom);
    }
}

TEST_F(CanvasTest, WildGeometryAndMissingPixelsAreHarmless) {
    const SkBitmap dot = Picture(1, 1, {kRed});
    SkPaint paint = Paint(kWhite, true);
    paint.setMaskFilter(SkBlurMaskFilter::Create(3, 0));
    for (const float far : {1e30f, -1e30f, NAN, INFINITY, 40000.0f, 1e-30f}) {
        // A rotation about an infinite or undefined point spoils the matrix, and the restore keeps
        // that from reaching the next value. Nothing is expected of the pixels here: the loop
        // passes when each call returns.
        canvas.save();
        canvas.drawRoundRect({-far, -far, far, far}, 5, 5, paint);
        canvas.drawLine(0, 0, far, far, paint);
        canvas.drawText(u"x", far, far, paint);
        canvas.drawBitmap(dot, far, far);
        canvas.rotate(30, far, 0);
        canvas.drawBitmapRect(dot, nullptr, {0, 0, far, far});
        canvas.restore();
    }
    Clear();
    canvas.drawBitmap(SkBitmap(), 0, 0);
    // A bitmap without pixels and a line without length must leave no ink.
    canvas.drawLine(5, 5, 5, 5, Paint(kWhite));
    EXPECT_EQ(Area(), 0);
    // The last drawing meets a device whose pixels are gone, and must simply return.
    surface.freePixels();
    canvas.drawPaint(paint);
}

TEST_F(CanvasTest, TextSitsOnItsBaselineUprightOrTurned) {
    SkPaint paint = Paint(kWhite, true);
    paint.setTextSize(40);
    canvas.drawText(u"HH", 10, 50, paint);
    const SkRect upright = Ink();
    // H has no part below the baseline, so its ink ends at y = 50, the height the text was drawn
    // at.
    EXPECT_EQ(upright.bottom, 50);
    EXPECT_NEAR(upright.height(), 29, 2);
    // Advances are 16.16 fixed point, and the shift leaves whole pixels. The tolerance allows for
    // the blank margin within the last letter's advance.
    EXPECT_NEAR(upright.right, 10 + 2 * (SkGlyphCache::For(paint).getUnicharMetrics(U'H').advance >> 16), 4);

    Clear();
    canvas.rotate(90, 50, 50);
    canvas.drawText(u"HH", 10, 50, paint);
    // The turn takes the baseline y = 50 to x = 50. What stood above it now lies to its right, so
    // the baseline is the left edge of the ink.
    EXPECT_EQ(Ink().left, 50);
    EXPECT_NEAR(Ink().height(), upright.width(), 1);
}

TEST_F(CanvasTest, ArrowsPointTheirWayWithoutAFont) {
    SkPaint paint = Paint(kWhite, true);
    paint.setTextSize(60);
    // A point in the flank of each arrow's head.
    for (const auto& [arrow, x, y] : {std::tuple{u"←", 22, 42}, {u"↑", 22, 42}, {u"→", 38, 58}, {u"↓", 38, 58}}) {
        Clear();
        canvas.drawText(arrow, 0, 70, paint);
        EXPECT_EQ(Alpha(x, y), 255);
        // The point mirrored through (30, 50), which lies in the head of the opposite arrow: for
        // the left arrow (22, 42) becomes (38, 58). An arrow drawn the wrong way round would put
        // ink there.
        EXPECT_EQ(Alpha(60 - x, 100 - y), 0);
        EXPECT_EQ(Ink().width() > Ink().height(), arrow[0] == u'←' || arrow[0] == u'→');
    }
}

TEST_F(CanvasTest, MissingLettersComeFromTheOtherTypefaces) {
    SkPaint paint = Paint(kWhite, true);
    paint.setTextSize(20);
    const auto advance = [&](char32_t character) {
        return SkGlyphCache::For(paint).getUnicharMetrics(character).advance >> 16;
    };
    const int builtInLetter = advance(U'W');
    // The character is as wide as the text size in the East Asian font. Any other advance shows
    // that this font is not in use yet.
    EXPECT_NE(advance(U'語'), 20);

    const PoolBuffer file = ReadFirmwareSection(EastAsianFontFileGuid);
    // The first 100 bytes of a font are not a font, and must give no typeface rather than a broken
    // one.
    EXPECT_FALSE(SkTypeface::CreateFromStream(SkMemoryStream(file.Bytes().first(100))));
    auto eastAsian = SkTypeface::CreateFromStream(SkMemoryStream(file.Bytes()));
    ASSERT_TRUE(eastAsian);
    paint.setTypeface(eastAsian.get());
    EXPECT_EQ(advance(U'語'), 20);
    // The chosen typeface hands W on to the built-in one, so its advance is unchanged.
    EXPECT_EQ(advance(U'W'), builtInLetter);

    // The paint outlives its typeface.
    eastAsian.reset();
    // With the typeface destroyed, look-ups through this paint must give what they gave before it
    // was set, and not reach for the old object.
    EXPECT_NE(advance(U'語'), 20);
    EXPECT_EQ(advance(U'W'), builtInLetter);

    // The first character takes two UTF-16 units. TakeUnichar must return them as one and move the
    // view past both, leaving only the letter a.
    std::u16string_view text = u"\U0001F600a";
    EXPECT_EQ(TakeUnichar(text), U'\U0001F600');
    EXPECT_EQ(text.size(), 1u);
}

// A font read at its first look-up draws as though it had been read with the others, and a text that it lacks no
// part of leaves it unread; one whose bytes cannot be had draws nothing and hands its characters on.
TEST_F(CanvasTest, ADeferredTypefaceIsReadWhenACharacterFirstNeedsIt) {
    const PoolBuffer regularFile = ReadFirmwareSection(RegularFontFileGuid);
    const PoolBuffer eastAsianFile = ReadFirmwareSection(EastAsianFontFileGuid);
    auto regular = SkTypeface::CreateFromStream(SkMemoryStream(regularFile.Bytes()));
    ASSERT_TRUE(regular);
    SkPaint paint = Paint(kWhite, true);
    paint.setTypeface(regular.get());
    paint.setTextSize(24);
    const auto draw = [&](std::u16string_view text) {
        Clear();
        canvas.drawText(text, 2, 60, paint);
        return std::vector<uint32_t>(surface.getAddr32(0, 0), surface.getAddr32(0, 0) + 100 * 100);
    };
    const std::u16string_view mixed = u"W日本語", latin = u"Wa";
    std::vector<uint32_t> readFirst;
    {
        // Confined to this block: while this typeface exists it could supply the Japanese
        // characters itself, and the deferred one would not be needed.
        auto eastAsian = SkTypeface::CreateFromStream(SkMemoryStream(eastAsianFile.Bytes()));
        readFirst = draw(mixed);
    }

    // Counts how often the bytes are asked for. The callback captures nothing and finds this
    // through its context pointer, so the source has to outlive the typeface that uses it.
    struct Source {
        std::span<const uint8_t> bytes;
        int reads = 0;
    } source{eastAsianFile.Bytes()};
    const auto read = [](void* context) {
        auto& source = *static_cast<Source*>(context);
        ++source.reads;
        return source.bytes;
    };
    auto deferred = SkTypeface::CreateDeferred(read, &source);
    ASSERT_TRUE(deferred);
    const std::vector<uint32_t> latinPixels = draw(latin);
    EXPECT_EQ(source.reads, 0);
    EXPECT_EQ(draw(mixed), readFirst);
    EXPECT_EQ(draw(mixed), readFirst);
    // One read serves both drawings of the mixed text: the font stays open after its first use.
    EXPECT_EQ(source.reads, 1);
    // Destroyed before the unreadable font is tried, so that no readable East Asian font is left
    // to help.
    deferred.reset();

    Source none{};
    auto unreadable = SkTypeface::CreateDeferred(read, &none);
    EXPECT_EQ(draw(latin), latinPixels);
    paint.setTypeface(unreadable.get());
    // Now the unreadable font is the paint's own choice and is asked first. Its empty bytes must
    // pass both letters on to the regular font, with the same pixels as before.
    EXPECT_EQ(draw(latin), latinPixels);
    EXPECT_GT(none.reads, 0);
}

// White text of the board's regular font at 24 px, which the deferred typefaces of the tests below fall back to.
struct RegularText {
    // Members are initialised in the order of their declaration before this body runs, so the file
    // is read first, then opened as a typeface, then given to the paint. The typeface may be null,
    // which tests check before they measure.
    RegularText() {
        paint.setTypeface(typeface.get());
        paint.setTextSize(24);
    }
    int32_t Advance(char32_t character) const {
        return SkGlyphCache::For(paint).getUnicharMetrics(character).advance >> 16;
    }

    const PoolBuffer file = ReadFirmwareSection(RegularFontFileGuid);
    const std::unique_ptr<SkTypeface> typeface = SkTypeface::CreateFromStream(SkMemoryStream(file.Bytes()));
    SkPaint paint = Paint(kWhite, true);
};

// A deferred font whose table of glyphs made at build time has a glyph draws it unread, once the fingerprint of its
// file shows the table to be that font's; a glyph outside the table reads the font, whose bytes have the last word.
TEST_F(CanvasTest, ADeferredTypefaceDrawsTheGlyphsOfItsOwnTableUnread) {
    const PoolBuffer eastAsianFile = ReadFirmwareSection(EastAsianFontFileGuid);
    const RegularText text;
    ASSERT_TRUE(text.typeface);
    const auto advance = [&](char32_t character) { return text.Advance(character); };
    // Narrower than the font draws it, so that the table's glyph is told from FreeType's.
    constexpr int kTableAdvance = 7, kFontAdvance = 24;
    constexpr uint8_t kInk[] = {0xFF};
    // The table counts its advance in 64ths of a pixel, 7 * 64 = 448, while a look-up returns
    // 16.16 fixed point. Advance must still come out as 7.
    const PrerenderedGlyph tableGlyph{U'語', 0, kTableAdvance * 64, 0, 0, 0, -1, 1, 1};
    // The size must equal the paint's text size of 24 for the glyph to be found.
    const PrerenderedSize tableSize{24, {&tableGlyph, 1}};
    const std::optional<uint64_t> fileFingerprint = FontFingerprint(eastAsianFile.Bytes());
    ASSERT_TRUE(fileFingerprint);

    struct Source {
        std::span<const uint8_t> bytes;
        std::optional<uint64_t> fingerprint;
        int reads = 0;
        int fingerprints = 0;
    };
    const auto read = [](void* context) {
        auto& source = *static_cast<Source*>(context);
        ++source.reads;
        return source.bytes;
    };
    const auto fingerprint = [](void* context) {
        auto& source = *static_cast<Source*>(context);
        ++source.fingerprints;
        return source.fingerprint;
    };
    const auto deferred = [&](Source& source, const PrerenderedFace& table) {
        // The typeface keeps the address of the table, as prerendered() shows below, so the table
        // must live as long as the typeface is used.
        return SkTypeface::CreateDeferred(read, &source, &table, fingerprint);
    };

    const PrerenderedFace table{*fileFingerprint, {&tableSize, 1}, kInk};
    Source same{eastAsianFile.Bytes(), fileFingerprint};
    auto typeface = deferred(same, table);
    EXPECT_EQ(advance(U'語'), kTableAdvance);
    EXPECT_EQ(same.reads, 0);
    // This character is not in the table, so the file is read. Its bytes match the table's
    // fingerprint, and the table stays in use.
    EXPECT_EQ(advance(U'本'), kFontAdvance);
    EXPECT_EQ(same.reads, 1);
    EXPECT_EQ(same.fingerprints, 1);
    EXPECT_EQ(typeface->prerendered(), &table);

    // A table of another font is never used: neither the file's fingerprint nor its bytes match it.
    const PrerenderedFace otherTable{*fileFingerprint + 1, {&tableSize, 1}, kInk};
    Source other{eastAsianFile.Bytes(), fileFingerprint};
    // The assignment destroys the previous typeface before the next look-up, so its table and its
    // open font cannot answer for this one.
    typeface = deferred(other, otherTable);
    EXPECT_EQ(advance(U'語'), kFontAdvance);
    EXPECT_EQ(other.reads, 1);
    EXPECT_EQ(typeface->prerendered(), nullptr);

    // A file whose fingerprint cannot be had is read, and its bytes show the table to be its own.
    Source unknown{eastAsianFile.Bytes(), std::nullopt};
    typeface = deferred(unknown, table);
    EXPECT_EQ(advance(U'語'), kTableAdvance);
    EXPECT_EQ(unknown.reads, 1);

    // A file that changed after its fingerprint was taken: its bytes are not the table's font, which is dropped.
    Source changed{eastAsianFile.Bytes(), otherTable.fingerprint};
    typeface = deferred(changed, otherTable);
    EXPECT_EQ(advance(U'語'), kTableAdvance);
    // The promised fingerprint matched, so the table was believed without a read. The next
    // character forces the read that proves it wrong.
    EXPECT_EQ(changed.reads, 0);
    EXPECT_EQ(advance(U'本'), kFontAdvance);
    EXPECT_EQ(typeface->prerendered(), nullptr);
}

// A font file is told by its size and its table directory, which must lie within the file; a collection of fonts, or
// bytes that hold no directory, have no fingerprint.
TEST(FontFingerprintTest, TellsAFontByItsDirectoryAndRefusesAMalformedOne) {
    // A directory of one table, 16 bytes long at offset 28, in a file of 44 bytes.
    const std::vector<uint8_t> font = {
        0,   1,   0,   0,   0, 1, 0, 16, 0, 0, 0, 0,  // version, one table, search fields
        'h', 'e', 'a', 'd', 1, 2, 3, 4,  0, 0, 0, 28, 0, 0, 0, 16};
    std::vector<uint8_t> file = font;
    // The directory is a header of 12 bytes and one record of 16, 28 in all. The filler adds the
    // 16 bytes that the record says its table has, so the file ends exactly where the table does.
    file.resize(44, 0xAA);
    const std::optional<uint64_t> fingerprint = FontFingerprint(file);
    ASSERT_TRUE(fingerprint);
    EXPECT_EQ(FontFingerprint(file.size(), font), fingerprint) << "the directory alone tells it";
    // The size is part of the fingerprint, so the same directory in a file one byte longer is
    // another font.
    EXPECT_NE(FontFingerprint(file.size() + 1, font), fingerprint);
    std::vector<uint8_t> otherChecksum = file;
    // The record starts at byte 12 with a tag of four bytes, and its checksum fills bytes 16 to
    // 19.
    otherChecksum[19] ^= 1;
    EXPECT_NE(FontFingerprint(otherChecksum), fingerprint);

    // Overwrites bytes in a copy of the well-formed file. A zero byte needs its length given,
    // since a view made from the plain literal would be empty and change nothing.
    const auto edited = [&](size_t at, std::string_view bytes) {
        std::vector<uint8_t> copy = file;
        std::ranges::copy(bytes, copy.begin() + at);
        return copy;
    };
    constexpr size_t kTableCount = 5, kLength = 27, kVersion = 0;
    // In turn: no bytes; a directory cut at 20 of its 28 bytes; no tables; two tables, where the
    // second record is filler that points far outside the file; a length of octal 21, or 17, so
    // that the table ends at 28 + 17 = 45 of 44; a file cut to 43 bytes; and the mark of a font
    // collection.
    for (const std::vector<uint8_t>& malformed :
         {std::vector<uint8_t>{}, std::vector<uint8_t>(font.begin(), font.begin() + 20), edited(kTableCount, {"\0", 1}),
          edited(kTableCount, "\2"), edited(kLength, "\21"), std::vector<uint8_t>(file.begin(), file.begin() + 43),
          edited(kVersion, "ttcf")}) {
        EXPECT_FALSE(FontFingerprint(malformed)) << malformed.size();
    }
}

// A glyph is rendered once at a size, in the cache of the face that draws it, whichever typeface asks for it; the
// characters that no face draws (arrows, controls) look for none, and so leave a deferred font unread.
TEST_F(CanvasTest, AGlyphIsKeptOnceForEveryTypefaceThatFallsBackToItsFace) {
    const PoolBuffer regularFile = ReadFirmwareSection(RegularFontFileGuid);
    const PoolBuffer eastAsianFile = ReadFirmwareSection(EastAsianFontFileGuid);
    auto regular = SkTypeface::CreateFromStream(SkMemoryStream(regularFile.Bytes()));
    auto eastAsian = SkTypeface::CreateFromStream(SkMemoryStream(eastAsianFile.Bytes()));
    ASSERT_TRUE(regular && eastAsian);
    // Returns the address of the cached glyph rather than a copy, so equal results mean one shared
    // cache entry and not just equal metrics.
    const auto glyph = [](const SkTypeface* typeface, char32_t character) {
        SkPaint paint = Paint(kWhite, true);
        paint.setTypeface(typeface);
        paint.setTextSize(24);
        return &SkGlyphCache::For(paint).getUnicharMetrics(character);
    };
    // The regular font lacks this character and borrows it from the East Asian face, whose cache
    // keeps it. W below goes the other way.
    const SkGlyph* borrowed = glyph(regular.get(), U'語');
    EXPECT_EQ(borrowed, glyph(eastAsian.get(), U'語'));
    EXPECT_EQ(borrowed, glyph(regular.get(), U'語'));
    EXPECT_EQ(borrowed->advance >> 16, 24);
    EXPECT_EQ(glyph(eastAsian.get(), U'W'), glyph(regular.get(), U'W'));
    // Destroyed so that the deferred font is the one left to ask for a character that the regular
    // font lacks.
    eastAsian.reset();

    int reads = 0;
    const auto read = [](void* context) {
        ++*static_cast<int*>(context);
        return std::span<const uint8_t>{};
    };
    auto deferred = SkTypeface::CreateDeferred(read, &reads);
    // Arrows and the tab belong to no face, and W is in the regular font, so none of them is a
    // reason to read.
    for (const char32_t character : {U'←', U'↓', U'\t', U'W'}) glyph(regular.get(), character);
    EXPECT_EQ(reads, 0);
}

// A read that a shortage refused is tried again when a character next needs the font, and the glyphs that were
// drawn without it are not kept.
TEST_F(CanvasTest, ADeferredTypefaceThatCouldNotBeReadIsReadLater) {
    const PoolBuffer eastAsianFile = ReadFirmwareSection(EastAsianFontFileGuid);
    const RegularText text;
    ASSERT_TRUE(text.typeface);
    const auto advance = [&](char32_t character) { return text.Advance(character); };
    struct Source {
        std::span<const uint8_t> bytes;
        int refusals;
        int reads = 0;
    } source{eastAsianFile.Bytes(), 2};
    const auto read = [](void* context) {
        auto& source = *static_cast<Source*>(context);
        ++source.reads;
        // The first two reads return no bytes, as a shortage would; from the third on the font is
        // there.
        return source.reads <= source.refusals ? std::span<const uint8_t>{} : source.bytes;
    };
    auto deferred = SkTypeface::CreateDeferred(read, &source);
    ASSERT_TRUE(deferred);
    const int missing = advance(U'語');
    // Has to read again: had the substitute from the first look-up been kept, the count would stay
    // at 1 and the real glyph would not appear later.
    EXPECT_EQ(advance(U'語'), missing);
    EXPECT_EQ(source.reads, 2);
    EXPECT_EQ(advance(U'語'), 24);
    // Once read, the font's own glyph is kept, so this look-up adds no fourth read.
    EXPECT_EQ(advance(U'語'), 24);
    EXPECT_EQ(source.reads, 3);
}

}  // namespace

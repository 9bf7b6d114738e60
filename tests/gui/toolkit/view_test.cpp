// The view tree: what reaches the screen, geometry, lifetimes and listeners.
#include "gui/toolkit/compositor.h"
#include "gui/toolkit/focus_manager.h"
#include "gui/toolkit/screen_buffer.h"
#include "gui/toolkit/separator_painter.h"
#include "gui/toolkit/text_view.h"
#include "gui/toolkit/timer_table.h"
#include "platform/uefi/private/picture_ids.h"
#include "tests/gui/toolkit/toolkit_test.h"

namespace {

using ViewTest = ToolkitTest;
using Rects = std::vector<SkIRect>;

// These carry alpha in the top byte, while Pixel gives 0xRRGGBB; kWhite is therefore expected as
// 0xFFFFFF.
constexpr uint32_t kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kHalfWhite = 0x80FFFFFF;

TEST_F(ViewTest, OnlyWhatChangedIsCopiedToTheScreen) {
    CView* child = AddView(page, 10, 20, 100, 50, kWhite);
    Pass();
    EXPECT_EQ(Pixel(10, 20), 0xFFFFFFu);
    // The view covers x 10 to 109 and y 20 to 69, so this is its last pixel and x 110 the first
    // one outside.
    EXPECT_EQ(Pixel(109, 69), 0xFFFFFFu);
    EXPECT_EQ(Pixel(110, 69), 0u);
    EXPECT_EQ(BlitsOfNextPass(), Rects{});

    child->SetX(300);
    // The old and the new place lie apart, so they are copied as two areas and not as one that
    // spans the gap.
    EXPECT_EQ(BlitsOfNextPass(), (Rects{{10, 20, 110, 70}, {300, 20, 400, 70}}));
    EXPECT_EQ(Pixel(10, 20), 0u);
    EXPECT_EQ(Pixel(300, 20), 0xFFFFFFu);

    child->SetVisible(false);
    EXPECT_EQ(BlitsOfNextPass(), (Rects{{300, 20, 400, 70}}));
    EXPECT_EQ(Pixel(300, 20), 0u);
    // Moved while hidden to a place beyond the 1024 columns, the view has nothing to copy when it
    // is shown again.
    child->SetX(5000);
    child->SetVisible(true);
    EXPECT_EQ(BlitsOfNextPass(), Rects{});
    child->SetX(0);
    Pass();
    EXPECT_EQ(Pixel(0, 20), 0xFFFFFFu);
}

TEST_F(ViewTest, AMovedViewTakesAChildThatReachesOutsideItAlong) {
    CView* parent = AddView(page, 10, 20, 100, 50, kWhite);
    AddView(parent, 0, 60, 50, 20, kRed);  // below its parent, as an open drop-down is
    Pass();
    EXPECT_EQ(Pixel(20, 90), 0xFF0000u);
    // The child covers x 10 to 59 and y 80 to 99, while the parent ends at y 70. Repainting only
    // the parent's own rectangle would leave the red behind at the old place.
    parent->SetX(300);
    Pass();
    EXPECT_EQ(Pixel(20, 90), 0u);
    EXPECT_EQ(Pixel(310, 90), 0xFF0000u);
}

TEST_F(ViewTest, WhatLooksAsBeforeIsNotComposedAgain) {
    CView* container = AddView(page, 10, 10, 100, 100);
    CView* coloured = AddView(page, 200, 10, 100, 100, kRed);
    Pass();
    // Invalidate by itself adds no area when the view looks the same afterwards. InvalidateRect,
    // used in the tests below, copies the area regardless.
    container->Invalidate();
    coloured->Invalidate();
    coloured->SetX(200);  // where it is
    coloured->SetY(10);
    EXPECT_EQ(BlitsOfNextPass(), Rects{});
    coloured->SetBackColor(kWhite);
    EXPECT_EQ(BlitsOfNextPass(), (Rects{{200, 10, 300, 110}}));
}

TEST_F(ViewTest, ANewTextIsComposedWhereTheOldOrTheNewOneHasInk) {
    auto* text = Add<CTextView>(page, 100, 100, 600, 100);
    text->GetView()->SetForeColor(kWhite);
    text->SetText(u"A longer text of the first line");
    Pass();
    text->SetText(u"Short");
    const Rects blits = BlitsOfNextPass();
    ASSERT_EQ(blits.size(), 1u);
    const SkIRect& blit = blits[0];
    const int longer = MeasureText(u"A longer text of the first line", text->MakePaint());
    // The view is 600 x 100, but the area may only be as large as the one line of old text, with
    // two pixels to spare at its end.
    EXPECT_TRUE(blit.left >= 100 && blit.top >= 100 && blit.right <= 100 + longer + 2 && blit.height() < 30)
        << testing::PrintToString(blit);
    EXPECT_GT(blit.right, 100 + longer / 2);  // where the old text was

    // Nothing is left of the old text beyond the new one.
    const int shorter = MeasureText(u"Short", text->MakePaint());
    // The area is 600 - shorter - 2 columns wide and 100 rows high, and all of it has to be black.
    EXPECT_EQ(CountPixels({100 + shorter + 2, 100, 700, 200}, 0), (600 - shorter - 2) * 100);
}

TEST_F(ViewTest, TheFortyFirstAreaFlushesTheWholeScreen) {
    std::vector<CView*> views;
    for (int i = 0; i < 41; ++i) views.push_back(AddView(page, i * 10, 0, 10, 10, kWhite));  // they touch
    Pass();
    // Neighbours share an edge but no pixel, and such areas stay separate: 40 views give 40 blits.
    for (int i = 0; i < 40; ++i) views[i]->InvalidateRect();
    EXPECT_EQ(BlitsOfNextPass().size(), 40u);
    // One more area than before, and the list gives way to a single one of the screen's size.
    for (CView* view : views) view->InvalidateRect();
    EXPECT_EQ(BlitsOfNextPass(), (Rects{{0, 0, 1024, 768}}));
}

TEST_F(ViewTest, MergedAreasNeverOverlap) {
    // The third joins the second, and only their union reaches the first.
    const std::vector views = {AddView(page, 0, 40, 20, 20, kWhite), AddView(page, 0, 0, 100, 20, kWhite),
                               AddView(page, 80, 10, 20, 60, kWhite)};
    Pass();
    for (CView* view : views) view->InvalidateRect();
    // The third view overlaps the second in x 80 to 99 and y 10 to 19. Their union, {0, 0, 100,
    // 70}, takes in the first at {0, 40, 20, 60}, which neither of them touches. A grown area
    // therefore has to be compared with the others again.
    EXPECT_EQ(BlitsOfNextPass(), (Rects{{0, 0, 100, 70}}));
}

// A child that reaches beyond its parent, as an open drop-down does, goes with whatever the parent's change does.
TEST_F(ViewTest, AChildOutsideItsParentFollowsTheParentsAlphaAndClipping) {
    CView* parent = AddView(page, 0, 0, 50, 50, kRed);
    CView* child = AddView(parent, 0, 60, 100, 20, kWhite);
    Pass();
    parent->SetAlpha(0);
    Pass();
    EXPECT_EQ(Pixel(20, 70), 0u) << "alpha 0";
    parent->SetAlpha(255);
    Pass();
    EXPECT_EQ(Pixel(20, 70), 0xFFFFFFu) << "alpha 255";

    // The child now covers y 20 to 39 and x 0 to 99, half inside the parent's 50 columns. Clipping
    // must take x 75 away and leave x 25.
    child->SetY(20);
    Pass();
    parent->SetClipChildren(true);
    Pass();
    EXPECT_EQ(Pixel(75, 30), 0u) << "clipped";
    EXPECT_EQ(Pixel(25, 30), 0xFFFFFFu);
    parent->SetClipChildren(false);
    Pass();
    EXPECT_EQ(Pixel(75, 30), 0xFFFFFFu) << "no longer clipped";
}

// A view without area takes its subtree off the screen, the children beyond its edges included, until it has one again.
TEST_F(ViewTest, AChildOutsideItsParentGoesAndComesBackWithTheParentsSize) {
    CView* parent = AddView(page, 0, 0, 50, 50, kRed);
    AddView(parent, 0, 60, 100, 20, kWhite);
    Pass();
    const std::pair<std::string_view, std::function<void()>> changes[] = {{"no width", [&] { parent->SetWidth(0); }},
                                                                          {"a width", [&] { parent->SetWidth(50); }},
                                                                          {"no height", [&] { parent->SetHeight(0); }},
                                                                          {"a height", [&] { parent->SetHeight(50); }}};
    // The steps build on each other: the width is back before the height goes, so each dimension
    // is tested alone.
    for (const auto& [what, change] : changes) {
        change();
        Pass();
        EXPECT_EQ(Pixel(20, 70), parent->GetWidth() > 0 && parent->GetHeight() > 0 ? 0xFFFFFFu : 0u) << what;
    }
}

// A container that shows nothing of its own still covers its children's areas when it starts to clip them.
TEST_F(ViewTest, AnEmptyContainerThatStartsToClipLeavesNothingOutside) {
    CView* container = AddView(page, 0, 0, 50, 50);
    AddView(container, 0, 0, 100, 20, kWhite);
    Pass();
    // The child's strip from x 50 to 99 is what has to be repainted. The container has no colour,
    // so an area taken from its own looks would be empty.
    container->SetClipChildren(true);
    Pass();
    EXPECT_EQ(Pixel(75, 10), 0u);
}

TEST_F(ViewTest, AChangeOfOrderShowsAtOnce) {
    // Each of these ends with the lower view above the upper one. No view moves or changes its
    // looks, so the order alone has to cause the repaint.
    const std::pair<std::string_view, std::function<void(CView * lower, CView * upper)>> changes[] = {
        {"brought to the front", [](CView* lower, CView*) { lower->BringToFront(); }},
        {"sent to the back", [](CView*, CView* upper) { upper->SendToBack(); }},
        {"moved to the top", [](CView* lower, CView*) { lower->GetParent()->MoveChildToTop(lower); }},
        {"moved to the bottom", [](CView*, CView* upper) { upper->GetParent()->MoveChildToBottom(upper); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        CView* lower = AddView(page, 0, 0, 100, 100, kRed);
        CView* upper = AddView(page, 50, 50, 100, 100, kWhite);
        Pass();
        // Both views cover x and y from 50 to 99, so this pixel shows which one is on top.
        EXPECT_EQ(Pixel(75, 75), 0xFFFFFFu);
        change(lower, upper);
        Pass();
        EXPECT_EQ(Pixel(75, 75), 0xFF0000u);
        // Both go, so that the next change starts again with red below white.
        page->RemoveChild(lower);
        page->RemoveChild(upper);
        Pass();
    }
}

// A view placed against its parent's content view is moved with that view without being below it.
TEST_F(ViewTest, ASiblingPlacedAgainstAContentViewLeavesNothingBehind) {
    CView* parent = AddView(page, 0, 0, 300, 100);
    CView* content = AddView(parent, 0, 0, 20, 20);
    parent->SetContentView(content);
    AddView(parent, 30, 10, 50, 50, kWhite);
    Pass();
    EXPECT_EQ(Pixel(40, 20), 0xFFFFFFu);
    // The white view keeps its own x of 30, which counts from the content view's origin. It
    // therefore goes from x 30 to x 130 on the screen although nothing was set on it.
    content->SetX(100);
    Pass();
    EXPECT_EQ(Pixel(40, 20), 0u);
    EXPECT_EQ(Pixel(140, 20), 0xFFFFFFu);
}

TEST_F(ViewTest, AlphaMultipliesDownTheTreeAndACaptureComesBack) {
    CView* parent = AddView(page, 0, 0, 50, 50);
    parent->SetAlpha(128);
    AddView(parent, 0, 0, 50, 50, kWhite)->SetAlpha(128);
    Pass();
    const uint32_t grey = Pixel(5, 5);
    // 128 / 255 is about 0.5, and twice that down the tree leaves a quarter of white: 255 * 0.252
    // is 64, or 0x40.
    EXPECT_TRUE(IsAbout(grey, 0x404040, 1));

    CScreenBuffer::Instance().Capture();
    AddView(page, 0, 0, 50, 50, kRed);
    Pass();
    EXPECT_EQ(Pixel(5, 5), 0xFF0000u);
    CScreenBuffer::Instance().Restore();
    // Read without a pass in between: Restore itself puts the pixels back on the screen.
    EXPECT_EQ(Pixel(5, 5), grey);
}

TEST_F(ViewTest, OnlyAViewThatReallyCoversHidesWhatIsBeneath) {
    CView* beneath = AddView(page, 0, 0, 100, 100, kRed);
    // Two views could be mistaken for covers of the red one: the blue one has its full size but is
    // cut to 50 columns by this clipper, and the white one is translucent. Leaving out the red
    // beneath either would show black at x 60.
    CView* clipper = AddView(page, 0, 0, 50, 100);
    clipper->SetClipChildren(true);
    AddView(clipper, 0, 0, 100, 100, 0xFF0000FF);
    AddView(page, 0, 50, 100, 50, kHalfWhite);
    Pass();
    for (int repeat = 0; repeat < 2; ++repeat) {
        EXPECT_EQ(Pixel(10, 10), 0x0000FFu);
        EXPECT_EQ(Pixel(60, 10), 0xFF0000u);
        // Half white over red keeps red at 0xFF and lifts green and blue to about 0x80.
        EXPECT_TRUE(IsAbout(Pixel(60, 60), 0xFF8080, 1));
        // The second round checks a repaint that starts from the lowest view; those above it must
        // be laid over it again.
        beneath->InvalidateRect();
        Pass();
    }
}

// A translucent picture of the view's own size is painted afresh each time, unless the view keeps what it drew
// before, where each paint lays it over the last.
TEST_F(ViewTest, ATranslucentPictureIsLaidOverWhatAViewKeeps) {
    constexpr uint32_t kHalfGrey = 0x80404040;  // premultiplied, as pictures are
    constexpr int kSide = 20;
    const std::vector<uint32_t> pixels(kSide * kSide, kHalfGrey);
    for (const bool keeps : {false, true}) {
        SCOPED_TRACE(keeps ? "keeps its pixels" : "is cleared");
        CView* picture = AddView(page, 100, 100, kSide, kSide);
        picture->SetNoClear(keeps);
        picture->SetShowImage(true);
        picture->SetImagePixels(pixels.data(), pixels.size() * sizeof(uint32_t), EFI_GUID{});
        Pass();
        const uint32_t once = Pixel(110, 110);
        // Over the black page a premultiplied colour shows as it is, so the first paint gives 0x40
        // in each channel.
        EXPECT_TRUE(IsAbout(once, 0x404040, 1));
        picture->Invalidate();
        Pass();
        // Where pixels are kept, the second paint adds 0x40 to the half of the first that shines
        // through: 0x40 + 0x20 is about 0x60. A cleared view stays at 0x40.
        EXPECT_EQ(Pixel(110, 110) != once, keeps);
        page->RemoveChild(picture);
        Pass();
    }
}

TEST_F(ViewTest, ARotatedViewSurvivesAPartialRepaint) {
    CView* bar = AddView(page, 100, 100, 100, 10, kWhite);
    CView* spot = AddView(page, 90, 150, 20, 20);
    // The turn is clockwise about the view's top left corner. The bar goes from x 100 to 199 and y
    // 100 to 109 to x 90 to 99 and y 100 to 199, which is why (95, 160) is white and (150, 105) is
    // black.
    bar->SetRotation(90);
    Pass();
    EXPECT_EQ(Pixel(95, 160), 0xFFFFFFu);
    EXPECT_EQ(Pixel(150, 105), 0u);
    // The spot has no colour but lies across the turned bar. The bar's unturned rectangle does not
    // reach the spot, so choosing what to repaint by that rectangle would wipe out a piece of the
    // bar.
    spot->InvalidateRect();
    Pass();
    EXPECT_EQ(Pixel(95, 160), 0xFFFFFFu);
}

TEST_F(ViewTest, CachedColouredAndBlurredViews) {
    CView* cached = AddView(page, 0, 0, 100, 100, kRed);
    cached->SetCacheChildren(true);
    CView* child = AddView(cached, 0, 0, 10, 10, kWhite);
    CView* swapped = AddView(page, 200, 0, 10, 10, kRed);
    // Four rows of five, one for each of red, green, blue and alpha: the second takes its value
    // from the red input and the last keeps alpha.
    swapped->SetColorMatrix({0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0});  // red becomes green
    swapped->SetUseColorMatrix(true);
    Pass();
    // Moving a child has to renew the parent's cached picture, or the white square would stay at x
    // 0.
    child->SetX(50);
    Pass();
    EXPECT_EQ(Pixel(5, 5), 0xFF0000u);
    EXPECT_EQ(Pixel(55, 5), 0xFFFFFFu);
    EXPECT_EQ(Pixel(205, 5), 0x00FF00u);

    AddView(page, 400, 400, 10, 10, kWhite)->SetBlurBackground(true);
    // With a blurred background in view, a small change is no longer copied by itself: the whole
    // screen is one area.
    EXPECT_EQ(BlitsOfNextPass(), (Rects{{0, 0, 1024, 768}}));
    // The pixel lies just right of the red view, which ends at x 99. A window of 21 pixels around
    // it covers x 90 to 110, 10 of them red: 255 * 10 / 21 is 121, shifted into the red channel.
    EXPECT_EQ(Pixel(100, 50), uint32_t{255 * 10 / 21} << 16);
    EXPECT_EQ(Pixel(400, 400), 0xFFFFFFu);
}

TEST_F(ViewTest, SurfacesExistOnlyForShownContent) {
    const uint64_t before = SurfacePixelBytes();
    CView* panel = AddView(page, 0, 0, 800, 600, kRed);
    CreateController<CControl>(panel)->GetView()->SetWidth(700);
    CView* picture = AddView(panel, 0, 0, 40, 30);
    picture->SetShowImage(true);
    picture->SetImageFromSet(DEFAULT_IMAGE_SET_GUID, PICTURE_CURSOR_ARROW);
    Pass();
    // Only the picture has a surface, 4800 bytes at four bytes a pixel. The 800 x 600 panel is a
    // plain colour and the control shows nothing, so neither needs one.
    EXPECT_EQ(SurfacePixelBytes() - before, 40u * 30 * 4);

    for (const bool visible : {false, true}) {
        panel->SetVisible(visible);
        Pass();
        // Hiding the panel gives back the surface of the picture below it, and showing it again
        // makes a new one.
        EXPECT_EQ(SurfacePixelBytes() > before, visible);
    }
    page->RemoveChild(panel);
    Pass();
    EXPECT_EQ(SurfacePixelBytes(), before);
    EXPECT_EQ(Pixel(100, 100), 0u);
}

TEST_F(ViewTest, WithoutMemoryForItsSurfaceAViewIsLeftOutUntilThereIsSome) {
    CView* picture = AddView(page, 0, 0, 400, 300);
    picture->SetShowImage(true);
    picture->SetImageFromSet(DEFAULT_IMAGE_SET_GUID, PICTURE_CURSOR_ARROW);
    CView* cached = AddView(page, 500, 0, 400, 300, kRed);
    cached->SetCacheChildren(true);
    AddView(cached, 0, 0, 10, 10, kWhite);
    AddView(page, 0, 400, 10, 10, kWhite);
    // One byte less than a 400 x 300 surface takes, so the picture's surface and the cache are
    // both refused while smaller blocks can still be had.
    machine.pool.FailLargerThan(400 * 300 * 4 - 1);
    Pass();
    EXPECT_GT(machine.pool.Failures(), 0u);
    EXPECT_EQ(CountPixels({0, 0, 400, 300}, 0), 400 * 300);
    // Without its cache the view and its child are painted straight to the screen, whereas the
    // picture has no other way to be drawn.
    EXPECT_EQ(Pixel(505, 5), 0xFFFFFFu) << "a cache is only a shortcut";
    EXPECT_EQ(Pixel(600, 100), 0xFF0000u);
    EXPECT_EQ(Pixel(5, 405), 0xFFFFFFu);

    machine.pool.StopFailing();
    // Nothing is invalidated here; the view left out has to try again by itself.
    Pass();
    EXPECT_GT(CountPixels({0, 0, 400, 300}, 0xFFFFFF), 100) << "drawn once there is memory, unasked";
}

TEST_F(ViewTest, AViewLargerThanAnySurfaceShowsNothingAndIsNotDrawnAgain) {
    CView* tall = AddView(page, 0, 0, 40, SkBitmap::kMaxSide + 1);
    tall->SetShowImage(true);
    tall->SetImageFromSet(DEFAULT_IMAGE_SET_GUID, PICTURE_CURSOR_ARROW);
    Pass(2);
    // Unlike a shortage of memory, a side that is too long does not pass with time. A view that
    // kept asking for a repaint would keep the main loop painting for nothing.
    EXPECT_FALSE(Events().renderRequest);
    EXPECT_EQ(CountPixels({0, 0, 40, 768}, 0), 40 * 768);
    tall->SetHeight(300);
    Pass();
    EXPECT_GT(CountPixels({0, 0, 40, 300}, 0xFFFFFF), 100);
}

TEST_F(ViewTest, AutoSizeAlignmentAndKeepInside) {
    CView* box = AddView(page, 100, 100, 0, 0);
    box->SetAutoSize(true);
    box->SetSpacingLeft(5);
    box->SetSpacingRight(5);
    CView* child = AddView(box, 10, 4, 20, 30);
    // The child ends at x 10 + 20 = 30, and the spacings add 5 + 5, which makes 40. Its lower end
    // is 4 + 30 = 34. No pass is needed before the bounds are right.
    EXPECT_EQ(box->GetBounds(), SkRect::MakeXYWH(100, 100, 40, 34));

    box->SetMarginY(8);
    box->SetHAlign(ALIGN_CENTER);
    box->SetVAlign(ALIGN_FAR);
    // Centred, the box starts at x 492; at the far end, less the margin, at y 726. The child keeps
    // its offset of (10, 4) in it and so lies at (502, 730).
    EXPECT_EQ(child->GetBounds(), SkRect::MakeXYWH((1024 - 40) / 2 + 10, 768 - 8 - 34 + 4, 20, 30));

    CView* popup = AddView(page, 1000, -5, 10, 10);
    popup->SetKeepInside(true);
    popup->SetWidth(100);
    // Starting at x 1000 the popup would end at 1100, so it is pushed back to 1024 - 100 = 924,
    // and from y -5 to 0.
    EXPECT_EQ(popup->GetBounds(), SkRect::MakeXYWH(924, 0, 100, 10));
}

TEST_F(ViewTest, HitTestSkipsWhatIsClippedHiddenOrNotTestable) {
    CView* target = AddView(page, 0, 0, 100, 100);
    CView* decoration = AddView(page, 0, 0, 100, 100);
    CView* clipper = AddView(page, 0, 0, 10, 10);
    CView* clipped = AddView(clipper, 0, 0, 100, 100);
    CView* hidden = AddView(page, 0, 0, 100, 100);
    for (CView* view : {target, clipped, hidden}) view->SetHitTestable(true);
    clipper->SetClipChildren(true);
    hidden->SetVisible(false);
    // Views added later lie on top. The hidden one is passed over, and (5, 5) is within the
    // clipper's 10 x 10, so its child is found.
    EXPECT_EQ(page->HitTest(5, 5, true), clipped);
    EXPECT_EQ(page->HitTest(50, 50, true), target);
    // With false, views that are not hit testable count too, so the decoration above the target is
    // found.
    EXPECT_EQ(page->HitTest(50, 50, false), decoration);
}

TEST_F(ViewTest, NothingPointsToARemovedSubtree) {
    CView* panel = AddView(page, 0, 0, 100, 100);
    CView* view = Add<CControl>(panel, 0, 0, 100, 100)->GetView();
    Events().RegisterFocusable(view, true);
    Events().SetFocus(view);
    page->SetActiveChild(panel);
    panel->SetActiveChild(view);
    page->SetTrackActiveLeaf(true);
    page->UpdateActiveLeaf();
    EXPECT_TRUE(view->GetIsActiveLeaf());
    CTimerTable::Instance().AddViewTimer(view, 1);
    CCompositor::Instance().keyFallbackView = view;
    MoveTo(5, 5);
    PressAt(5, 5);

    // By now the view is focused, the active leaf, the fallback for keys, the owner of a timer and
    // under a pressed button. Removing its parent has to undo all of these, not just those of the
    // panel itself.
    page->RemoveChild(panel);
    EXPECT_EQ(page->GetActiveChild(), nullptr);
    EXPECT_EQ(page->GetActiveLeaf(), nullptr);
    EXPECT_EQ(FocusChainView, nullptr);
    EXPECT_EQ(Events().GetFocus(), nullptr);
    // The sanitizer is the judge of these.
    DragTo(500, 500);
    ReleaseAt(500, 500);
    // The key could go to the old focus or fallback view, and the time that passes next could set
    // off the old timer.
    Press(Key::Enter);
    Advance(200);
}

TEST_F(ViewTest, ListenersMayWakeAndDestroyEachOther) {
    CView* late = AddView(page, 0, 0, 1, 1);
    CView* doomed = AddView(page, 0, 0, 1, 1);
    CView* killer = AddView(page, 0, 0, 1, 1);
    std::string log;
    doomed->Watch(VIEW_X_CHANGED, [&] { log += "doomed "; });
    killer->Watch(VIEW_X_CHANGED, [&] {
        // The listener removes its own view while it runs and still uses its captures afterwards,
        // so it has to outlive the view until it returns.
        page->RemoveChild(doomed);
        page->RemoveChild(killer);
        late->SetY(1);
        log += "killer ";
    });
    late->Watch(VIEW_LAID_OUT, [&] { log += "late"; });  // shares a bit with a change of y
    late->Watch(VIEW_WIDTH_CHANGED, [&] { log += "width"; });
    doomed->SetX(0);
    killer->SetX(0);
    CUpdateQueue::Instance().Process();
    // The doomed view was changed first, yet its listener stays silent, as the view is gone before
    // its turn. The late view, woken from inside a listener, is told within the same Process, and
    // only its listener for the layout is called.
    EXPECT_EQ(log, "killer late");
}

TEST_F(ViewTest, EveryChildIsToldOfANotificationThoughOneLeavesAsItIsTold) {
    struct Listener : CViewController {
        Listener(CView* parent, std::string name, std::string& log, bool leaves)
            : CViewController(parent), name(std::move(name)), log(log), leaves(leaves) {}
        void OnNotify(uint32_t /*code*/) override {
            log += name;
            // This can end the listener itself, so nothing of it may be used after this call.
            if (leaves) view_->GetParent()->RemoveChild(view_);
        }
        std::string name;
        std::string& log;
        bool leaves;
    };
    std::string log;
    for (const auto& [name, leaves] : {std::pair{"a", false}, {"b", true}, {"c", false}}) {
        CreateController<Listener>(page, name, log, leaves);
    }
    page->NotifyTree(NOTIFY_CHILD_FOCUSED);
    // b leaves in the middle of the round, and c must not be skipped for it. The second round then
    // adds only a and c.
    EXPECT_EQ(log, "abc");
    page->NotifyTree(NOTIFY_CHILD_FOCUSED);
    EXPECT_EQ(log, "abcac");
}

TEST_F(ViewTest, SeparatorPainterFillsItsHeight) {
    Add<CSeparatorPainter>(page, 0, 10, 300, 2)->GetView()->SetForeColor(kRed);
    Pass();
    // x 299 is the last of the 300 columns. Rows 10 and 11 are filled, and 9 and 12 are the
    // neighbours that must stay black.
    for (int y = 9; y <= 12; ++y) EXPECT_EQ(Pixel(299, y), y == 10 || y == 11 ? 0xFF0000u : 0u) << y;
}

TEST_F(ViewTest, ReopeningTheScreenFreesThePagesOfTheLastRun) {
    const uint64_t before = SurfacePixelBytes();
    Add<CWidget>(page, 0, 0, 300, 300);
    Pass();
    // The second Open discards what the first one held, so page must not be used from here on.
    ASSERT_TRUE(CScreen::Instance().Open(1024, 768));
    Pass();
    EXPECT_EQ(SurfacePixelBytes(), before);
}

}  // namespace

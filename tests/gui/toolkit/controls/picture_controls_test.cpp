#include "gui/toolkit/controls/animated_image_button.h"
#include "gui/toolkit/controls/busy_indicator.h"
#include "gui/toolkit/controls/check_box.h"
#include "gui/toolkit/controls/dial_gauge.h"
#include "gui/toolkit/controls/hosted_window.h"
#include "gui/toolkit/controls/image_button.h"
#include "gui/toolkit/controls/line_graph.h"
#include "gui/toolkit/controls/progress_bar.h"
#include "gui/toolkit/controls/separator.h"
#include "tests/gui/toolkit/controls/controls_test.h"

namespace {

using PictureControlsTest = ControlsTest;

TEST_F(PictureControlsTest, CheckBoxAsksForTheOtherValueFromItsOtherHalf) {
    auto* box = MakeFocusable<CCheckBox>(
        page, At(0, 0, 100, 25),
        {Property(PROP_CHECKED_ID, PICTURE_SWITCH_LEFT), Property(PROP_UNCHECKED_ID, PICTURE_SWITCH_RIGHT)});
    onEvent = [&](CControl*, uint32_t code, void* value) {
        if (code != CONTROL_EVENT_ACTIVATED) return;
        box->BindValue(MakeValue(*static_cast<uint32_t*>(value)));
        box->Refresh();
    };
    Focus(box);
    ClickAt(75, 10);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_TRUE(ShowsPicture(box->GetChildHost(), PICTURE_SWITCH_RIGHT));
    ClickAt(25, 10);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_TRUE(ShowsPicture(box->GetChildHost(), PICTURE_SWITCH_LEFT));
    Press(Key::Enter);
    EXPECT_FALSE(box->IsChecked());

    box->SetState(CONTROL_STATE_DISABLED);
    ClickAt(25, 10);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_NEAR(machine.Locate("On").x, 25, 1);
    EXPECT_NEAR(machine.Locate("Off").x, 75, 1);
}

TEST_F(PictureControlsTest, ImageButtonPicksItsPictureByItsFlagTheFocusAndThePointer) {
    auto* button = MakeFocusable<CImageButton>(
        page, At(0, 0, 18, 18),
        {Property(PROP_IMAGE_ID, PICTURE_TICK_BOX_OFF), Property(PROP_FOCUS_IMAGE_ID, PICTURE_TICK_BOX_OFF_HOVERED),
         Property(PROP_HOVER_IMAGE_ID, PICTURE_TICK_BOX_ON),
         Property(PROP_FOCUS_HOVER_IMAGE_ID, PICTURE_TICK_BOX_ON_HOVERED)});
    onEvent = [&](CControl*, uint32_t, void*) { button->on = !button->on; };
    const CView* picture = button->GetChildHost();
    const CView* overlay = picture->GetNextSibling();
    EXPECT_TRUE(ShowsPicture(picture, PICTURE_TICK_BOX_OFF));
    Focus(button);
    EXPECT_TRUE(ShowsPicture(picture, PICTURE_TICK_BOX_OFF_HOVERED));
    Press(Key::Enter);
    EXPECT_TRUE(ShowsPicture(picture, PICTURE_TICK_BOX_ON));
    EXPECT_TRUE(ShowsPicture(overlay, PICTURE_TICK_BOX_OFF_HOVERED));
    MoveTo(5, 5);
    EXPECT_TRUE(ShowsPicture(picture, PICTURE_TICK_BOX_ON_HOVERED));
    EXPECT_FALSE(overlay->GetShowImage());
}

TEST_F(PictureControlsTest, AnimatedImageButtonReportsWithoutBeingFocusableAndGrows) {
    auto* button = Make<CAnimatedImageButton>(page, At(0, 0, 48, 48), {Property(PROP_IMAGE_ID, PICTURE_FAN_STOPPED)});
    ClickAt(5, 5);
    EXPECT_EQ(TakeCodes(), Codes{CONTROL_EVENT_ACTIVATED});
    button->Animate({.growToWidth = 40});
    Advance(100);
    EXPECT_EQ(button->GetInnerView()->GetFirstChild()->GetWidth(), 10);
}

TEST_F(PictureControlsTest, ProgressBarFillsInProportion) {
    auto* bar = Make<CProgressBar>(page, At(0, 0, 202, 20));
    const struct {
        uint32_t value, maximum;
        int pixels;
    } cases[] = {{50, 0, 100}, {1, 3, 66}, {0, 0, 0}, {0xFFFFFFFF, 0, 200}};
    for (const auto& [value, maximum, pixels] : cases) {
        bar->BindValue(MakeValue(value), maximum);
        Pass();
        EXPECT_EQ(CountPixels(At(0, 10, 300, 1), 0xFFF08040), pixels) << value;
    }
}

TEST_F(PictureControlsTest, BusyIndicatorRunsDownItsFrames) {
    auto* fan = Make<CBusyIndicator>(page, At(0, 0, 48, 48));
    const auto framesOf = [&](uint8_t timing, int count) {
        fan->SetTiming(timing);
        fan->Run(true);
        std::vector<int> frames;
        for (; count > 0; --count, Advance(34)) frames.push_back(fan->CurrentPictureId());
        return frames;
    };
    EXPECT_EQ(framesOf(BUSY_FAST_FAN, 7), (std::vector{1844, 1843, 1842, 1841, 1840, 1839, 1844}));
    EXPECT_EQ(framesOf(BUSY_SLOW_FAN, 10), (std::vector{1853, 1852, 1851, 1850, 1849, 1848, 1847, 1846, 1845, 1854}));
    EXPECT_GT(CountPixels(At(0, 0, 48, 48), kAmber), 100);

    fan->stillPictureId = PICTURE_FAN_STOPPED;
    fan->Run(false);
    Settle();
    EXPECT_FALSE(Events().animationRequest);
    EXPECT_EQ(CountPixels(At(0, 0, 48, 48), kAmber), 0);
}

TEST_F(PictureControlsTest, SeparatorDrawsTwoRowsFromItsMiddle) {
    Make<CSeparator>(page, At(0, 0, 300, 30));
    Pass();
    EXPECT_EQ(CountPixels(At(0, 15, 300, 2), kWhite), 600);
    EXPECT_EQ(CountPixels(At(0, 0, 400, 40), kWhite), 600);
}

TEST_F(PictureControlsTest, LineGraphFillsOnlyUnderItsSamples) {
    GRAPH_FORMAT format{.fullScale = 100};
    auto* graph = Make<CLineGraph>(page, At(0, 0, 200, 80), {Property(PROP_GRAPH_FORMAT, &format)});
    for (int count = 0; count < 200; ++count) graph->AppendSample(50);
    Pass();
    EXPECT_EQ(CountPixels(At(0, 0, 200, 40), 0), 200 * 40);
    EXPECT_EQ(CountPixels(At(0, 40, 199, 40), 0), 0);
    EXPECT_GT(Pixel(100, 40) & 0xFF, 0x60u) << "the white line over the amber picture";
    EXPECT_LT(Pixel(100, 42) & 0xFF, 0x10u);

    format.fullScale = 0;
    Apply(graph, {Property(PROP_GRAPH_FORMAT, &format)});
    Pass();
    EXPECT_EQ(CountPixels(At(0, 0, 200, 80), 0), 200 * 80);
}

TEST_F(PictureControlsTest, LineGraphDrawsTheCurveOfTheProfile) {
    std::array<int32_t, 56> values{};
    values[1] = 1;
    for (int point = 0; point < 5; ++point) {
        values[24 + point] = 20 + 30 * point;
        values[29 + point] = 25;
    }
    auto curves = std::bit_cast<FAN_CURVE_SET>(values);
    const GRAPH_FORMAT format{.showsFanCurve = 1};
    auto* graph = Make<CLineGraph>(page, At(0, 0, 200, 80),
                                   {Property(PROP_GRAPH_FORMAT, &format), Property(PROP_CURVE_TABLE, &curves)});
    Pass();
    EXPECT_EQ(CountPixels(At(5, 25, 190, 1), kAmber), 190);

    curves.profile = 9;
    graph->SetCurves(curves);
    Pass();
    EXPECT_EQ(CountPixels(At(0, 0, 200, 80), 0), 200 * 80);
}

TEST_F(PictureControlsTest, DialGaugeTurnsItsNeedleToTheValue) {
    auto* gauge = Make<CDialGauge>(page, At(0, 0, 200, 200),
                                   {Property(PROP_DIAL_START_ANGLE, -120), Property(PROP_DIAL_END_ANGLE, 120)});
    gauge->SetValueType(VALUE_TYPE_UINT16);
    gauge->BindValue(MakeValue(uint16_t{450}));
    Pass();
    EXPECT_EQ(gauge->NeedleRotation(), 90);
    EXPECT_TRUE(machine.Shows("450"));
    EXPECT_TRUE(IsAbout(Pixel(176, 100), 0xD06515, 4)) << "the major tick at 0 degrees";
    EXPECT_EQ(Pixel(24, 100), 0u) << "the gap in the scale";

    Apply(gauge, {Property(PROP_DIAL_END_ANGLE, -120)});
    gauge->BindValue({});
    Pass();
    EXPECT_EQ(gauge->NeedleRotation(), -30);
    EXPECT_EQ(Pixel(176, 100), 0u);
}

// A green window of 300 x 100.
struct WindowClient : HostedWindowProtocol {
    WindowClient() : HostedWindowProtocol{} {
        GetSize = [](HostedWindowProtocol*, uint32_t* width, uint32_t* height) {
            *width = 300;
            *height = 100;
            return EFI_SUCCESS;
        };
        GetPosition = [](HostedWindowProtocol* self, uint32_t, uint32_t* top, uint32_t* left) {
            std::tie(*left, *top) = static_cast<WindowClient*>(self)->position;
            return EFI_SUCCESS;
        };
        SetPosition = [](HostedWindowProtocol* self, uint32_t, uint32_t top, uint32_t left) {
            static_cast<WindowClient*>(self)->position = {left, top};
            return EFI_SUCCESS;
        };
        GetFrame = [](HostedWindowProtocol*, void* pixels) {
            std::fill_n(static_cast<uint32_t*>(pixels), 300 * 100, 0xFF00FF00);
            return EFI_SUCCESS;
        };
    }
    std::pair<uint32_t, uint32_t> position{200, 500};
};

TEST_F(PictureControlsTest, HostedWindowFramesItsClientAndIsDraggedOnlyByItsFrame) {
    WindowClient client;
    auto* window = CreateController<CHostedWindow>(page, &client);
    window->FetchFrame();
    Pass();
    EXPECT_EQ(PlaceOf(window), At(198, 480, 304, 122));
    EXPECT_EQ(CountPixels(At(200, 500, 300, 100), 0x00FF00), 300 * 100);

    Drag(300, 550, 400, 400);
    EXPECT_EQ(PlaceOf(window), At(198, 480, 304, 122));
    Drag(300, 490, 1000, 390);
    EXPECT_EQ(PlaceOf(window), At(720, 380, 304, 122));
    EXPECT_EQ(client.position, std::pair(722u, 400u));
}

}  // namespace

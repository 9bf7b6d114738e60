/*
 * Drags list items, grid cells and fan curve points with the simulated pointer and checks where
 * they come to rest and what is reported. The reorder tests build a panel whose bound value is an
 * array of 16-bit ids, one for each item, and compare the reported array with the expected order.
 * The chart tests move one of five points and check that the curve stays ordered and can be
 * reverted. Positions are worked out from the pixel sizes given at creation, so changing a size
 * also changes the expected numbers.
 */
#include <algorithm>
#include <numeric>

#include "gui/toolkit/containers/column_scroll_panel.h"
#include "gui/toolkit/containers/scroll_panel.h"
#include "gui/toolkit/controls/fan_curve_chart.h"
#include "gui/toolkit/controls/image_control.h"
#include "tests/gui/toolkit/controls/controls_test.h"

namespace {

using Ids = std::vector<uint16_t>;

class ReorderTest : public ControlsTest {
protected:
    // Items of 16 x 16, without a gap.
    void Build(const Ids& ids, bool vertical, int length = 700) {
        // Build may run several times in one test, and checks such as FOCUS_LAST must see just the
        // items of the new panel.
        Events().ClearFocusList();
        if (panel) page->RemoveChild(panel->GetView());
        panel = Make<CColumnScrollPanel>(page, vertical ? At(0, 0, 50, length) : At(0, 0, length, 50),
                                         {Property(PROP_LIST_ORIENTATION, vertical ? 0 : 1)});
        items.clear();
        for (size_t count = 0; count < ids.size(); ++count) items.push_back(MakeButton(panel, At(0, 0, 16, 16)));
        const auto* bytes = reinterpret_cast<const uint8_t*>(ids.data());
        panel->BindValue(ValueBytes(bytes, bytes + 2 * ids.size()));
        // The event's value is a bare array without a length. The count is read from items when
        // the event arrives, so a test that removes an item from the panel must remove it from
        // items too.
        onEvent = [this](CControl*, uint32_t, void* value) {
            reported.assign(static_cast<uint16_t*>(value), static_cast<uint16_t*>(value) + items.size());
        };
        Settle();
    }

    CColumnScrollPanel* panel = nullptr;
    std::vector<CLabel*> items;
    Ids reported;
};

TEST_F(ReorderTest, DraggedRowLandsWhereItIsDroppedWhateverTheCount) {
    for (const int count : {12, 40}) {
        Ids ids(count);
        std::iota(ids.begin(), ids.end(), 0);
        Build(ids, true);
        // The drop at 760 is below the panel's end at 700, so the first item becomes the last. Its
        // x stays 0 although the pointer also moves sideways.
        Drag(8, 8, 30, 760);
        std::ranges::rotate(ids, ids.begin() + 1);
        EXPECT_EQ(reported, ids);
        EXPECT_EQ(PlaceOf(items[0]), At(0, 16 * (count - 1), 16, 16));
        EXPECT_EQ(Events().Navigate(FOCUS_LAST), items[0]->GetView());

        // The fourth row moves up by 29, from 48 to 19. That is past the middle of row 1 at 24 but
        // not that of row 0 at 8, so it lands in row 1.
        Drag(8, 16 * 3 + 8, 8, 16 + 11);
        std::rotate(ids.begin() + 1, ids.begin() + 3, ids.begin() + 4);
        EXPECT_EQ(reported, ids);
        EXPECT_EQ(PlaceOf(items[4]).top, 16);
    }
}

TEST_F(ReorderTest, RowOfRepeatedIdsSwapsAtTheNeighboursMiddle) {
    Build({0, 5, 5, 7}, false);
    // Moving by 7 brings the right edge to 23, one short of the neighbour's middle at 24. Moving
    // by 8 reaches it, and the two swap.
    Drag(8, 8, 15, 40);
    EXPECT_EQ(reported, (Ids{0, 5, 5, 7}));
    EXPECT_EQ(PlaceOf(items[0]), At(0, 0, 16, 16));
    Drag(8, 8, 16, 40);
    EXPECT_EQ(reported, (Ids{5, 0, 5, 7}));

    panel->GetChildHost()->RemoveChild(items[2]->GetView());
    items.erase(items.begin() + 2);
    // The remaining order is 5, 0, 7, so x = 40 grabs the 7 in the third place, from 32 to 48.
    Drag(40, 8, 0, 8);
    EXPECT_EQ(reported, (Ids{7, 5, 0}));
}

TEST_F(ReorderTest, KeysFollowTheNewOrderAndScroll) {
    Build({1, 2, 3, 4}, true, 40);
    EXPECT_TRUE(panel->OnKeyAction(KEY_ACTION_DOWN)) << "without an active item";
    Drag(8, 8, 8, 24);
    Focus(items[1]);
    PressAndSettle(Key::Down);
    EXPECT_EQ(Focused(), items[0]);
    PressAndSettle(Key::End);
    EXPECT_EQ(Focused(), items[3]);
    // Four rows of 16 are 64 high in a view of 40, which leaves 24 to scroll.
    EXPECT_EQ(panel->GetChildHost()->GetY(), -24);
    PressAndSettle(Key::Home);
    EXPECT_EQ(Focused(), items[1]);
    EXPECT_EQ(panel->GetChildHost()->GetY(), 0);
}

TEST_F(ReorderTest, GridSwapsWithinARowAndRebuildsTheFocusOrder) {
    auto* grid = Make<CScrollPanel>(page, At(0, 0, 200, 100),
                                    {Property(PROP_LAYOUT_LEFT, 10), Property(PROP_LAYOUT_TOP, 5),
                                     Property(PROP_LAYOUT_PARAM, 4), Property(PROP_LAYOUT_SPACING, 2)});
    for (int count = 0; count < 4; ++count) items.push_back(MakeButton(grid, At(0, 0, 50, 30)));
    // Three cells fit in a row, at 10, 64 and 118, with gaps of 4. The fourth starts the next row
    // at 5 + 30 + 2 = 37.
    EXPECT_EQ(PlaceOf(items[3]), At(10, 37, 50, 30));

    PressAt(80, 20);
    DragTo(0, 20);
    EXPECT_EQ(PlaceOf(items[1]).left, 10) << "held inside the margin";
    ReleaseAt(0, 20);
    EXPECT_EQ(PlaceOf(items[0]), At(64, 5, 50, 30));
    EXPECT_TRUE(grid->OnKeyAction(KEY_ACTION_HOME));
    EXPECT_EQ(Focused(), items[1]);
    EXPECT_TRUE(grid->OnKeyAction(KEY_ACTION_END));
    // End stops at the last cell of the first row, although items[3] follows in the row below.
    EXPECT_EQ(Focused(), items[2]);
}

class FanChartTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        FAN_CURVE_SET curves{};
        curves.manual = kSaved;
        curves.silent = {{0, 100, 200, 300, 400}, {50, 50, 50, 50, 50}};
        chart = Make<CFanCurveChart>(page, At(100, 100, 515, 266),
                                     {Property(PROP_CURVE_TABLE, &curves), Property(PROP_CHART_ORIGIN_X, 10),
                                      Property(PROP_CHART_ORIGIN_Y, 10)});
        // One picture for each curve point, in curve order, because DragPoint looks them up by
        // that index.
        for (size_t index = 0; index < FAN_CURVE::kPoints; ++index) {
            Make<CImageControl>(chart->GetChildHost(), At(kSaved.x[index], kSaved.y[index], 21, 21));
        }
        chart->SetMode(FAN_PROFILE_MANUAL);
        Settle();
    }
    void DragPoint(size_t index, int x, int y) {
        const CView* point = chart->PointViews()[index];
        // A picture of 21 x 21 has its middle 10 from its corner. The chart's position of 100 plus
        // its origin of 10 gives the 110, so x and y are in curve units.
        Drag(point->GetAbsX() + 10, point->GetAbsY() + 10, 110 + x, 110 + y);
    }

    static constexpr FAN_CURVE kSaved = {{50, 99, 248, 347, 371}, {200, 180, 120, 60, 20}};
    CFanCurveChart* chart = nullptr;
};

TEST_F(FanChartTest, DraggedPointKeepsTheCurveValid) {
    const struct {
        size_t point;
        int x, y;
        FAN_CURVE result;
    } cases[] = {
        {2, 0, 120, {{50, 99, 124, 347, 371}, kSaved.y}},  {2, 480, 120, {{50, 99, 322, 347, 371}, kSaved.y}},
        {1, 0, 180, {{50, 50, 248, 347, 371}, kSaved.y}},  {3, 480, 60, {{50, 99, 248, 371, 371}, kSaved.y}},
        {2, 248, -50, {kSaved.x, {200, 180, 20, 20, 20}}}, {3, 347, 260, {kSaved.x, {200, 200, 200, 200, 20}}},
    };
    for (const auto& test : cases) {
        DragPoint(test.point, test.x, test.y);
        EXPECT_EQ(chart->GetPoints().x, test.result.x);
        EXPECT_EQ(chart->GetPoints().y, test.result.y);
        EXPECT_TRUE(chart->changed);
        EXPECT_EQ(TakeCodes(), Codes{CONTROL_EVENT_ACTIVATED});
        // Every case starts from the saved curve, so the revert has to come after the checks of
        // the dragged one.
        chart->RevertPoints();
        EXPECT_EQ(chart->GetPoints(), kSaved);
        EXPECT_FALSE(chart->changed);
    }
}

TEST_F(FanChartTest, PointBetweenCloseNeighboursComesToRest) {
    // The neighbours are 30 apart, so a distance of 25 cannot be kept from both: 200 + 25 is
    // already more than 230 - 25.
    chart->curves.manual.x = {50, 200, 215, 230, 371};
    chart->RevertPoints();
    DragPoint(2, 300, 120);
    EXPECT_TRUE(std::ranges::is_sorted(chart->GetPoints().x));
}

TEST_F(FanChartTest, ShowsATooltipWhileDraggingAndTheCurveOfItsMode) {
    PressAt(358, 230);
    DragTo(358, 233);
    EXPECT_TRUE(machine.Shows("Temperature: 50°C"));
    EXPECT_TRUE(machine.Shows("Fan Power Duty: 50%"));
    ReleaseAt(358, 233);
    Pass();
    EXPECT_FALSE(machine.Shows("Temperature"));
    EXPECT_EQ(Pixel(150, 290), 0xFF0000u);

    chart->SetMode(FAN_PROFILE_SILENT);
    Pass();
    // The silent curve is flat at 50, so it lies at 100 + 10 + 50 = 160 on the screen. Two rows of
    // 200 pixels make the 400.
    EXPECT_EQ(CountPixels(At(120, 159, 200, 2), kAmber), 400);
    EXPECT_EQ(CountPixels(At(100, 100, 515, 266), 0xFF0000), 0);
    chart->RevertPoints();
    EXPECT_EQ(chart->GetPoints().y[2], 123) << "only the manual mode reverts";
}

}  // namespace

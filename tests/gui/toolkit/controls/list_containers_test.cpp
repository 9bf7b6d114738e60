/*
 * Checks how the list, tree and row containers place their children, scroll, and move the focus by
 * keys, drags and clicks. Most tests build a container with children of known sizes, send input,
 * let the animations finish and compare positions with sums of those sizes. The scroll position is
 * the y or x of the child host, which is zero at the start and negative after scrolling. The tree
 * tests reuse the vertical list's fixture, and a separate fixture with a large screen covers very
 * long lists.
 */
#include "gui/toolkit/containers/animated_list_container.h"
#include "gui/toolkit/containers/horizontal_list_container.h"
#include "gui/toolkit/containers/item_row.h"
#include "gui/toolkit/containers/scroll_view.h"
#include "gui/toolkit/containers/tree_node_container.h"
#include "gui/toolkit/containers/vertical_list_container.h"
#include "tests/gui/toolkit/controls/controls_test.h"

namespace {

// A list 100 high.
class VerticalListTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        list = Make<CVerticalListContainer>(page, At(0, 0, 200, 100));
        panel = list->GetChildHost();
    }
    // Rows are appended to those of earlier calls, and the focus returns to the very first row.
    // The list of heights must not be empty.
    void AddRows(std::initializer_list<int> heights) {
        for (const int height : heights) rows.push_back(MakeButton(list, At(0, 0, 150, height)));
        Focus(rows.front());
        Settle();
    }

    CVerticalListContainer* list = nullptr;
    CView* panel = nullptr;
    std::vector<CLabel*> rows;
};

TEST_F(VerticalListTest, KeysScrollWithinThePanelAndTheThumbFollows) {
    AddRows({30, 30, 30, 30, 30, 30, 30, 30, 30, 30});
    // Ten rows of 30 are 300 high in a view of 100, so y ends at -200. The third Down shows row 3,
    // which ends at 120, by scrolling 20. A page moves by 90 here and focuses the first row that
    // starts below the view's top edge: at -90 that is row 4 at 120, as row 3 starts exactly on
    // the edge.
    const std::tuple<Key, size_t, int> steps[] = {
        {Key::Up, 0, 0},          {Key::Down, 1, 0},       {Key::Down, 2, 0},        {Key::Down, 3, -20},
        {Key::Home, 0, 0},        {Key::PageDown, 4, -90}, {Key::PageDown, 7, -180}, {Key::PageDown, 7, -200},
        {Key::PageDown, 7, -200}, {Key::PageUp, 4, -110},  {Key::End, 9, -200},
    };
    for (const auto& [key, row, y] : steps) {
        PressAndSettle(key);
        EXPECT_EQ(Focused(), rows[row]) << row << ' ' << y;
        EXPECT_EQ(panel->GetY(), y);
    }
    // A third of the content is visible, so the thumb takes a third of the 100, rounded up to 34,
    // and ends at the bottom. The second count shows that nothing else in the list is white, which
    // the first one relies on.
    EXPECT_EQ(CountPixels(At(190, 66, 3, 34), kWhite), 3 * 34);
    EXPECT_EQ(CountPixels(At(0, 0, 200, 100), kWhite), 3 * 34);
}

TEST_F(VerticalListTest, PageDownStopsAtThePanelsEnd) {
    AddRows({40, 40, 40, 50});
    PressAndSettle(Key::PageDown);
    // The rows add up to 170, so just 70 can be scrolled, less than a page.
    EXPECT_EQ(panel->GetY(), -70);
}

TEST_F(VerticalListTest, DragIsBoundedEvenByOnePixelAndTheThumbMovesAgainstIt) {
    AddRows({50, 51});
    // The content is 101 high, so a drag of 80 may move it by a single pixel.
    Drag(50, 90, 50, 10);
    EXPECT_EQ(panel->GetY(), -1);

    AddRows({355});
    // Home undoes the scroll of one pixel, so that the next drag is measured from zero.
    PressAndSettle(Key::Home);
    Drag(192, 10, 192, 60);
    EXPECT_EQ(panel->GetY(), -50);
    // The bar starts at x = 190. One pixel to its left the drag takes hold of the content, which
    // follows the pointer: -50 + 30 = -20.
    Drag(189, 20, 189, 50);
    EXPECT_EQ(panel->GetY(), -20);
}

TEST_F(VerticalListTest, RemovedAndHiddenRowsGiveUpTheirPlace) {
    AddRows({30, 30, 30, 30});
    panel->RemoveChild(rows[1]->GetView());
    // The row was taken out of the panel directly, so the order is applied by hand to close the
    // gap. Hiding a row below needs no such call.
    panel->GetLayout()->ApplyItemOrder(panel);
    EXPECT_EQ(PlaceOf(rows[2]).top, 30);
    rows[3]->SetState(CONTROL_STATE_HIDDEN);
    EXPECT_EQ(panel->GetHeight(), 60);
}

TEST_F(VerticalListTest, EnsureVisibleScrollsAtOnce) {
    AddRows({60, 60, 60});
    // The notification carries no view, so the row to show is named through this global first.
    // Three rows of 60 end at 180, which takes a scroll of 80, and it is checked without settling
    // because no animation is expected.
    FocusChainView = rows[2]->GetView();
    rows[2]->GetView()->NotifyParent(NOTIFY_ENSURE_VISIBLE);
    EXPECT_EQ(panel->GetY(), -80);
}

TEST_F(VerticalListTest, AVeryLongContentKeepsAThumbThatCanBeSeen) {
    auto* scroller = CreateController<CScrollView>(page, SCROLL_VERTICAL);
    CView* viewport = scroller->GetView();
    viewport->SetWidth(200);
    viewport->SetHeight(200);
    scroller->SetContent(AddView(viewport, 0, 0, 200, 200 * 1000));
    Pass();
    // In proportion the thumb would be 200 * 200 / 200,000, a fraction of a pixel. It is held at a
    // height of 10.
    EXPECT_EQ(CountPixels(At(190, 0, 3, 200), 0xFFFFFF), 3 * 10);
}

// A folder holds at most 65,535 entries. On a screen of 3840 x 2160 their list is millions of pixels high, and the
// scroll bar's products of those heights go past 32 bits.
class LongListTest : public ControlsTest {
protected:
    // The mode is set in the constructor because GoogleTest runs it before SetUp.
    LongListTest() {
        machine.display.modes = {{3840, 2160}};
        machine.display.startMode = 0;
    }
    void SetUp() override {
        ControlsTest::SetUp();
        // The factors are those from 1024 x 768 to this mode: 3840 / 1024 and 2160 / 768. They are
        // globals, so TearDown puts them back for the tests that follow.
        gGuiScaleX = 3.75f, gGuiScaleY = 2.8125f;
    }
    void TearDown() override { gGuiScaleX = gGuiScaleY = 1.0f; }
};

TEST_F(LongListTest, TheLongestListScrollsAndItsThumbDrags) {
    // The rows add up to 65,535 * 84 = 5,504,940 pixels. Multiplied by the view's 2160 that is
    // almost 12 billion, well past the 4.29 billion that 32 bits hold.
    constexpr int kRows = 65535, kRowHeight = 84, kWidth = 1000;
    auto* list = Make<CVerticalListContainer>(page, At(0, 0, kWidth, 2160));
    CView* panel = list->GetChildHost();
    {
        // Holds back the layout while the rows are added, which would otherwise be due again for
        // each of them. The braces end the hold before Settle.
        ScopedLayoutHold hold(panel);
        for (int row = 0; row < kRows; ++row) {
            // The rows are 900 wide and end short of the scroll bar, so white pixels counted at
            // the bar belong to the thumb and not to a row.
            panel->ChildAdded(AddView(panel, 0, 0, 900, kRowHeight, row % 2 ? kWhite : 0xFF0000FF));
        }
    }
    Settle();
    ASSERT_GE(panel->GetHeight(), kRows * kRowHeight);
    EXPECT_GT(CountPixels(At(kWidth - 10, 0, 3, 2160), 0xFFFFFF), 0) << "the thumb";

    Drag(500, 2000, 500, 1000);
    const int32_t dragged = panel->GetY();
    EXPECT_LT(dragged, 0);
    // The thumb is as short as it gets, at the top and then at the bottom.
    Drag(kWidth - 9, 5, kWidth - 9, 600);
    EXPECT_EQ(panel->GetY(), 2160 - panel->GetHeight());
    Drag(kWidth - 9, 2155, kWidth - 9, 1000);
    EXPECT_EQ(panel->GetY(), 0);
}

class TreeTest : public VerticalListTest {
protected:
    // The parent may be the list or another node, since both take children through their child
    // host. With the automatic height, an open node grows by its children and pushes down what
    // follows.
    CTreeNodeContainer* AddNode(CControl* parent, bool expandable = false) {
        auto* node = MakeFocusable<CTreeNodeContainer>(
            parent->GetChildHost(), At(0, 0, 200, 23),
            {Property(PROP_AUTO_SIZE_HEIGHT, 1), Property(PROP_EXPANDABLE, expandable)});
        BindText(node, u"Node");
        return node;
    }
};

TEST_F(TreeTest, NodesExpandAndTheFocusWalksThemInDisplayOrder) {
    auto* parent = AddNode(list, true);
    auto* first = AddNode(parent);
    AddNode(parent)->SetState(CONTROL_STATE_HIDDEN);
    auto* second = AddNode(parent);
    auto* next = AddNode(list);
    Focus(parent);
    Settle();
    EXPECT_EQ(PlaceOf(next).top, 23);

    PressAndSettle(Key::Right);
    // The header and two children make three lines of 23. The hidden child takes no place, and the
    // steps below skip it as well.
    EXPECT_EQ(PlaceOf(parent).height(), 3 * 23);
    EXPECT_EQ(PlaceOf(next).top, 3 * 23);
    const std::pair<Key, CControl*> steps[] = {{Key::Down, first}, {Key::Down, second}, {Key::Down, next},
                                               {Key::Down, next},  {Key::Up, second},   {Key::Up, first},
                                               {Key::Up, parent},  {Key::Up, parent}};
    for (const auto& [key, node] : steps) {
        Press(key);
        EXPECT_EQ(Focused(), node);
    }

    // Just past the indent is the caption, whose click asks for help rather than folding the node.
    ClickAt(21, 10);
    EXPECT_TRUE(parent->IsExpanded());
    // The parentheses matter: they make a vector of one code, where braces would make the count an
    // element too.
    EXPECT_EQ(TakeCodes(), Codes(1, CONTROL_EVENT_ACTIVATED));
    // One pixel further left is still the indent, so this click folds the node.
    ClickAt(20, 10);
    EXPECT_EQ(PlaceOf(next).top, 23);
    list->GetView()->NotifyTree(NOTIFY_EXPAND_ALL);
    Settle();
    EXPECT_EQ(PlaceOf(next).top, 3 * 23);

    // Neither folding nor expanding the tree has reported anything. Enter and a click on the
    // caption report once each.
    EXPECT_EQ(TakeCodes(), Codes{});
    Press(Key::Enter);
    ClickAt(170, 10);
    EXPECT_EQ(TakeCodes(), Codes(2, CONTROL_EVENT_ACTIVATED));
}

TEST_F(TreeTest, TheHeaderGrowsWithTheScreenAndTheCaptionKeepsItsFormat) {
    gGuiScaleX = gGuiScaleY = 2.0f;
    auto* node = AddNode(list, true);
    AddNode(node);
    node->SetValueType(VALUE_TYPE_INT32);
    node->SetValueRecord({.kind = RECORD_INT32, .displayFlags = DISPLAY_HEX});
    node->BindValue(MakeValue(int32_t{-1}));
    Settle();
    const std::optional<sim::ShownText> caption = sim::FindGraphicalText("FFFFFFFF");
    EXPECT_TRUE(caption) << "not as -1";
    // At a scale of 2 the indent of 20 becomes 40. A missing caption is compared as a default
    // ShownText, so the empty optional is not read.
    EXPECT_GE(caption.value_or(sim::ShownText{}).left, 40) << "a click on the caption would toggle the node";
    ClickAt(39, 10);
    EXPECT_TRUE(node->IsExpanded());
    ClickAt(41, 10);
    // The click at 39 opened the node. If the one at 41 counted as the indent, it would have
    // closed it again.
    EXPECT_TRUE(node->IsExpanded());
    // The checks above are EXPECTs, which carry on after a failure. An ASSERT would leave the
    // function before the scale is restored.
    gGuiScaleX = gGuiScaleY = 1.0f;
}

TEST_F(TreeTest, PageKeysMoveAScreenAndStopAtTheLastNode) {
    std::vector<CTreeNodeContainer*> nodes;
    for (int count = 0; count < 12; ++count) nodes.push_back(AddNode(list));
    // A tall label that is not in the focus list. It brings the content to 276 + 300 = 576, so the
    // keys stop at the last node while there is still room to scroll.
    Make<CLabel>(panel, At(0, 0, 100, 300));
    Focus(nodes.front());
    Settle();
    PressAndSettle(Key::PageDown);
    EXPECT_EQ(Focused(), nodes[8]);
    // Node 8 spans 184 to 207, so a scroll of 107 puts its lower edge at the bottom of the view.
    EXPECT_EQ(panel->GetY(), -107);
    PressAndSettle(Key::PageDown, 2);
    EXPECT_EQ(Focused(), nodes.back());
    PressAndSettle(Key::PageUp, 2);
    EXPECT_EQ(Focused(), nodes.front());
    EXPECT_EQ(panel->GetY(), 0);
}

using RowContainersTest = ControlsTest;

TEST_F(RowContainersTest, ItemRowFlowsItsControlsAndTakesTheirHeight) {
    auto* row = Make<CItemRow>(
        page, At(0, 0, 250, 10),
        {Property(PROP_AUTO_SIZE_HEIGHT, 1), Property(PROP_LAYOUT_LEFT, 10), Property(PROP_LAYOUT_TOP, 10),
         Property(PROP_LAYOUT_PARAM, 5), Property(PROP_LAYOUT_SPACING, 4)});
    const std::array items = {MakeButton(row, At(0, 0, 100, 20)), MakeButton(row, At(0, 0, 100, 30)),
                              MakeButton(row, At(0, 0, 100, 20)), MakeButton(row, At(0, 0, 0, 20))};
    Settle();
    // The second item starts at 10 + 100 + 5 = 115. A third would end at 320, past the width of
    // 250, so it wraps to 10 + 30 + 4 = 44, below the tallest item of the first line. The item
    // without width takes no place. The height is 44 + 20 and a lower margin of 10.
    EXPECT_EQ(PlaceOf(items[0]), At(10, 10, 100, 20));
    EXPECT_EQ(PlaceOf(items[1]), At(115, 10, 100, 30));
    EXPECT_EQ(PlaceOf(items[2]), At(10, 44, 100, 20));
    EXPECT_EQ(PlaceOf(items[3]), At(10, 10, 0, 20));
    EXPECT_EQ(PlaceOf(row).height(), 74);

    auto* bar = Make<CItemRow>(page, At(0, 100, 400, 29), {Property(PROP_ROW_MODE, ROW_MODE_RIGHT_ALIGNED)});
    const std::array buttons = {MakeButton(bar, At(0, 0, 100, 26)), MakeButton(bar, At(0, 0, 50, 26))};
    // Counted from the right edge: a margin of 10, the button of 50, a gap of 15, then the button
    // of 100. The order of creation is kept from left to right.
    EXPECT_EQ(PlaceOf(buttons[1]), At(340, 3, 50, 26));
    EXPECT_EQ(PlaceOf(buttons[0]), At(225, 3, 100, 26));
}

TEST_F(RowContainersTest, ItemRowLightsUpAndCyclesTheFocus) {
    auto* row = Make<CItemRow>(page, At(0, 0, 400, 30),
                               {Property(PROP_ROW_MODE, ROW_MODE_CYCLE), Property(PROP_BACK_COLOR_FOCUSED, 0xFF0000FF),
                                Property(PROP_BACK_COLOR_HOVER, 0xFF00FF00)});
    const std::array items = {MakeButton(row, At(0, 0, 100, 30)), MakeButton(row, At(0, 0, 100, 30))};
    MoveTo(5, 20);
    Pass();
    // The buttons end at 200, so x = 300 shows the row's own background.
    EXPECT_EQ(Pixel(300, 15), 0x00FF00u);
    Focus(items[1]);
    // The pointer leaves the row so that the hover colour cannot stand in for the focus colour.
    MoveTo(500, 500);
    Pass();
    // The focus colour covers 24 of the row's 30 pixels in height. Counting over 40 would also
    // catch colour spilling out below.
    EXPECT_EQ(CountPixels(At(300, 0, 1, 40), 0x0000FF), 24);

    Press(Key::Tab);
    EXPECT_EQ(Focused(), items[0]);
    Press(Key::Left);
    EXPECT_EQ(Focused(), items[1]);
    Events().Blur(items[1]->GetView());
    Pass();
    EXPECT_EQ(Pixel(300, 15), 0u);
}

TEST_F(RowContainersTest, HorizontalListWrapsScrollsAndActivates) {
    auto* list = Make<CHorizontalListContainer>(page, At(0, 0, 250, 30), {Property(PROP_ACTIVATE_FOCUSED_ITEM, 1)});
    std::vector<CControl*> tabs, activated;
    for (int count = 0; count < 4; ++count)
        tabs.push_back(MakeFocusable<CLabel>(list->GetChildHost(), At(0, 0, 100, 30)));
    onEvent = [&](CControl* control, uint32_t code, void*) {
        if (code == CONTROL_EVENT_ACTIVATED) activated.push_back(control);
    };
    EXPECT_FALSE(list->OnKeyAction(KEY_ACTION_RIGHT)) << "without an active item";

    Focus(tabs[0]);
    PressAndSettle(Key::Left);
    // Four tabs of 100 in a width of 250 leave 150 to scroll. Left on the first tab wraps to the
    // last one, and Right wraps back.
    EXPECT_EQ(list->GetChildHost()->GetX(), -150);
    PressAndSettle(Key::Right);
    EXPECT_EQ(list->GetChildHost()->GetX(), 0);
    // Tabs reached by a key are activated, while the direct Focus on the first tab was not
    // reported.
    EXPECT_EQ(activated, (std::vector{tabs[3], tabs[0]}));

    Apply(list, {Property(PROP_NO_WRAP, 1)});
    Press(Key::Left);
    EXPECT_EQ(Focused(), tabs[0]);
}

TEST_F(RowContainersTest, AnimatedListSlidesInFromItsCornerAndOutToTheLeft) {
    auto* other = MakeFocusable<CLabel>(page, At(0, 0, 100, 30));
    auto* list = Make<CAnimatedListContainer>(page, At(824, 0, 200, 300), {Property(PROP_LIST_ORIENTATION, 0)});
    const std::array items = {MakeButton(list, At(0, 0, 200, 30), u"First"), MakeButton(list, At(0, 0, 200, 30))};
    // Two near misses: the corner that opens the list reaches left to more than 1003 and down to
    // 20.
    MoveTo(1003, 5);
    MoveTo(1010, 21);
    EXPECT_FALSE(list->IsOpen());

    // The second round shows that a closed list can be opened again and starts from the same
    // place.
    for (int round = 0; round < 2; ++round) {
        MoveTo(1010, 20);
        Advance(350);
        // After 350 the list has come in by 25 of its 200 pixels, so 175 are still to go.
        EXPECT_EQ(PlaceOf(list).left, 824 + 175);
        Settle();
        EXPECT_TRUE(machine.Shows("First"));
        Focus(items[0]);
        Press(Key::Down);
        EXPECT_EQ(Focused(), items[1]);

        MoveTo(900, 200);
        // Leaving through the lower edge at 300 keeps the list open. The pointer then goes back
        // inside, so that the next move crosses the left edge at 824 and closes it.
        MoveTo(900, 400);
        EXPECT_TRUE(list->IsOpen());
        MoveTo(900, 200);
        MoveTo(823, 200);
        Settle();
        EXPECT_FALSE(machine.Shows("First"));
        // The focused item went out of sight with the list, so the focus has to fall back to a
        // control that is still shown.
        EXPECT_EQ(Focused(), other);
    }
}

}  // namespace

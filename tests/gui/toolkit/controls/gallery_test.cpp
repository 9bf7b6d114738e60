// Draws every control once. Run with SCREENSHOTS=<folder> to look at the result.
#include "gui/toolkit/containers/item_row.h"
#include "gui/toolkit/containers/tree_node_container.h"
#include "gui/toolkit/containers/vertical_list_container.h"
#include "gui/toolkit/controls/animated_image_button.h"
#include "gui/toolkit/controls/busy_indicator.h"
#include "gui/toolkit/controls/check_box.h"
#include "gui/toolkit/controls/clock.h"
#include "gui/toolkit/controls/combo_box.h"
#include "gui/toolkit/controls/date_edit.h"
#include "gui/toolkit/controls/dial_gauge.h"
#include "gui/toolkit/controls/edit_box.h"
#include "gui/toolkit/controls/fan_curve_chart.h"
#include "gui/toolkit/controls/icon_text.h"
#include "gui/toolkit/controls/image_button.h"
#include "gui/toolkit/controls/line_graph.h"
#include "gui/toolkit/controls/progress_bar.h"
#include "gui/toolkit/controls/separator.h"
#include "gui/toolkit/controls/time_edit.h"
#include "gui/toolkit/controls/titled_image_button.h"
#include "gui/toolkit/controls/value_text_button.h"
#include "tests/gui/toolkit/controls/controls_test.h"

namespace {

// The final check takes pixels of this colour for undrawn ones, so it must differ from the colours
// that the controls paint.
constexpr uint32_t kBackground = 0xFF1A2028;
constexpr uint32_t kPanel = 0xFF3A4450;
constexpr FAN_CURVE kCurve = {{20, 60, 120, 180, 220}, {130, 120, 80, 30, 0}};

// Each Add method fills its own region of one page, and the test then looks at the page's direct
// children one by one. The places are chosen by hand. A new control needs a free area, because the
// check counts pixels in a rectangle and would credit a blank control with what a neighbour draws
// there.
class GalleryTest : public ControlsTest {
protected:
    void AddTexts();
    void AddFields();
    void AddPictures();
    void AddCharts();
    void AddTree();
    EFI_GUID AsFile(uint16_t picture);
};

void GalleryTest::AddTexts() {
    BindText(Make<CTextItem>(page, At(20, 20, 200, 25), {Property(PROP_AUTO_SIZE_HEIGHT, 1)}),
             u"A text item wraps and grows with its text.");
    // The button gets a plain view of its own as parent, so it sits at (0, 0) within that view,
    // and the final check sees the view in its place.
    BindText(Make<CValueTextButton>(AddView(page, 20, 70, 200, 25), At(0, 0, 200, 25)), u"Value text button");
    BindText(Make<CLabel>(page, At(20, 100, 130, 35),
                          {Property(PROP_TEXT_ALIGN, 1), Property(PROP_TEXT_VALIGN, 1), Property(PROP_DRAW_FRAME, 1),
                           Property(PROP_DRAW_FILL, 1)}),
             u"Button");
    int x = 20;
    for (const ICON_LAYOUT layout : {ICON_LAYOUT_BEFORE, ICON_LAYOUT_AFTER, ICON_LAYOUT_ABOVE}) {
        // The exchange hands out the current x and moves on by 90, which puts the labels of 80 at
        // 20, 110 and 200 with gaps of 10.
        BindText(Make<CLabel>(page, At(std::exchange(x, x + 90), 145, 80, 26),
                              {Property(PROP_ICON_LAYOUT, layout), Property(PROP_TEXT_WIDTH, 80),
                               Property(PROP_ICON_SIZE, 18), Property(PROP_ICON_ID, PICTURE_FAN_FAST_0)}),
                 u"Label");
    }
    // The test rests the pointer at (225, 205), inside this control, to bring out its hover colour
    // and hover icon. Moving the control means moving the pointer too.
    BindText(
        Make<CIconText>(page, At(20, 195, 250, 24),
                        {Property(PROP_BACK_COLOR_HOVER, kPanel), Property(PROP_INDICATOR_ICON, PICTURE_ROW_REMOVE),
                         Property(PROP_INDICATOR_HOVER_ICON, PICTURE_ROW_REMOVE_HOVERED)}),
        u"Icon text under the pointer");
    Make<CSeparator>(page, At(20, 225, 250, 10));
    Make<CClock>(page, At(20, 245, 170, 36), {Property(PROP_ICON_ID, PICTURE_ARROW_DOWN)});
}

void GalleryTest::AddFields() {
    // The row arranges its children itself, so both are created at (0, 0). Their widths of 180 and
    // 200 fit side by side in its 400.
    auto* row = Make<CItemRow>(page, At(320, 20, 400, 30), {Property(PROP_BACK_COLOR_FOCUSED, kPanel)});
    BindText(Make<CTextItem>(row->GetChildHost(), At(0, 0, 180, 30), {Property(PROP_TEXT_VALIGN, 1)}), u"Item row");
    auto* combo = MakeFocusable<CComboBox>(
        row->GetChildHost(), At(0, 0, 200, 30),
        {Property(PROP_CONTENT_X, 3), Property(PROP_ARROW_WIDTH, 16), Property(PROP_ARROW_HEIGHT, 16),
         Property(PROP_IMAGE_ID, PICTURE_ARROW_DOWN), Property(PROP_LIST_TEXT_COLOR, kWhite),
         Property(PROP_LIST_BACK_COLOR_FOCUSED, kPanel)});
    BindOptions(combo, NumberedOptions(25), 2);

    int y = 60;
    for (const VALUE_TYPE type : {VALUE_TYPE_TEXT, VALUE_TYPE_PASSWORD}) {
        // The boxes go to y = 60 and y = 95, which ends the second at 125, ten above the list box.
        // Both hold the same text, once readable and once as a password.
        auto* box = Make<CEditBox>(page, At(320, std::exchange(y, y + 35), 160, 30), {Property(PROP_TEXT_X, 8)});
        box->SetValueRecord({.kind = RECORD_STRING, .maximumLength = 20});
        box->SetValueType(type);
        box->BindValue(MakeTextValue(u"Edit box"));
    }
    BindOptions(Make<CListBox>(page, At(320, 135, 160, 100)),
                {u"List box", u"[:C:08:FFFF0037:FF303030:Coloured", u"Third"}, 0);

    auto* time = Make<CTimeEdit>(page, At(780, 20, 180, 25));
    time->SetValueType(VALUE_TYPE_TIME);
    time->BindValue(MakeValue(machine.rtc.Time()));
    auto* date = MakeFocusable<CDateEdit>(
        page, At(780, 60, 180, 25),
        {Property(PROP_FIELD_WIDTH, 60), Property(PROP_FIELD_HEIGHT, 24), Property(PROP_UP_ARROW_ID, PICTURE_ARROW_UP),
         Property(PROP_DOWN_ARROW_ID, PICTURE_ARROW_DOWN)});
    date->BindValue(MakeValue(machine.rtc.Time()));
    // The action is passed straight to the editor because it does not have the focus, which a
    // pressed key would depend on. It opens the panel, so the picture shows the arrows and fields
    // as well.
    date->OnKeyAction(KEY_ACTION_ENTER);
    // The combo box is focused and opened after the other fields are complete, so that its list is
    // part of the picture.
    Focus(combo);
    combo->Open();
}

void GalleryTest::AddPictures() {
    auto* box = Make<CCheckBox>(
        page, At(20, 310, 188, 25),
        {Property(PROP_CHECKED_ID, PICTURE_SWITCH_LEFT), Property(PROP_UNCHECKED_ID, PICTURE_SWITCH_RIGHT)});
    box->BindValue(MakeValue(true));
    box->Refresh();
    Make<CImageControl>(page, At(230, 312, 21, 21), {Property(PROP_IMAGE_ID, PICTURE_FAN_POINT)});
    Make<CImageButton>(page, At(270, 313, 18, 18), {Property(PROP_IMAGE_ID, PICTURE_TICK_BOX_OFF)});
    Make<CAnimatedImageButton>(page, At(310, 298, 48, 48), {Property(PROP_IMAGE_ID, PICTURE_FAN_STOPPED)});
    Make<CBusyIndicator>(page, At(370, 298, 48, 48));
    BindText(Make<CTitledImageButton>(page, At(440, 308, 80, 28), {Property(PROP_IMAGE_ID, PICTURE_GRAPH_FILL)}),
             u"1.35 V");
    Make<CProgressBar>(page, At(540, 312, 202, 20))->BindValue(MakeValue(60));
}

// Copies a built-in picture into the simulated flash as a file and returns the file's name. The
// dial takes its face, ring and needle by file GUID and not by picture id. Putting the id into
// Data1 of an otherwise zero GUID gives different pictures different names, and the same picture
// the same name again.
EFI_GUID GalleryTest::AsFile(uint16_t picture) {
    const void* data = nullptr;
    size_t size = 0;
    LocateProtocol<ImageResourceProtocol>()->GetImage(&DEFAULT_IMAGE_SET_GUID, picture, &data, &size);
    EFI_GUID name{};
    name.Data1 = picture;
    machine.Flash().Put(name, {static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size});
    return name;
}

void GalleryTest::AddCharts() {
    // The scale runs over 390 - 150 = 240 degrees. The end angle goes past 360 so that it stays
    // greater than the start.
    auto* gauge = Make<CDialGauge>(page, At(20, 380, 200, 200),
                                   {Property(PROP_DIAL_START_ANGLE, 150), Property(PROP_DIAL_END_ANGLE, 390),
                                    Property(PROP_DIAL_FACE_FILE, AsFile(PICTURE_DIAL_FACE)),
                                    Property(PROP_DIAL_RING_FILE, AsFile(PICTURE_DIAL_RING)),
                                    Property(PROP_DIAL_NEEDLE_FILE, AsFile(PICTURE_DIAL_NEEDLE))});
    gauge->SetValueType(VALUE_TYPE_UINT16);
    gauge->BindValue(MakeValue(675));

    GRAPH_FORMAT format{.fullScale = 100};
    auto* graph = Make<CLineGraph>(page, At(240, 380, 200, 80), {Property(PROP_GRAPH_FORMAT, &format)});
    // The samples form a triangle wave with a period of 80: 70 at sample 0, 30 at sample 40 and 69
    // at sample 79. They stay below the full scale of 100.
    for (int sample = 0; sample < 200; ++sample) graph->AppendSample(uint16_t(30 + std::abs(sample % 80 - 40)));

    FAN_CURVE_SET curves{};
    curves.standard = curves.manual = kCurve;
    // The first graph is created before this flag is set and the second after it, so the two are
    // configured without and with the fan curve.
    format.showsFanCurve = 1;
    Properties chartProperties = {Property(PROP_GRAPH_FORMAT, &format), Property(PROP_CURVE_TABLE, &curves),
                                  Property(PROP_CHART_ORIGIN_X, 10), Property(PROP_CHART_ORIGIN_Y, 10)};
    Make<CLineGraph>(page, At(460, 380, 260, 170), chartProperties);
    auto* chart = Make<CFanCurveChart>(page, At(740, 380, 260, 170), chartProperties);
    for (size_t index = 0; index < FAN_CURVE::kPoints; ++index) {
        // The pictures' heights are scaled to three quarters in whole numbers, so 130 becomes 97
        // and 30 becomes 22.
        Make<CImageControl>(chart->GetChildHost(), At(kCurve.x[index], kCurve.y[index] * 3 / 4, 21, 21),
                            {Property(PROP_IMAGE_ID, PICTURE_FAN_POINT)});
    }
    chart->SetMode(FAN_PROFILE_MANUAL);
}

void GalleryTest::AddTree() {
    // Seven nodes of 23 need 161 once the root is open, more than the list's 110, so the list has
    // something to scroll.
    auto* list = Make<CVerticalListContainer>(page, At(20, 610, 300, 110));
    const auto addNode = [&](CControl* parent, std::u16string_view text, bool expandable) {
        auto* node =
            Make<CTreeNodeContainer>(parent->GetChildHost(), At(0, 0, 300, 23),
                                     {Property(PROP_AUTO_SIZE_HEIGHT, 1), Property(PROP_EXPANDABLE, expandable),
                                      Property(PROP_EXPANDED_ICON, PICTURE_TREE_EXPANDED),
                                      Property(PROP_COLLAPSED_ICON, PICTURE_TREE_COLLAPSED)});
        BindText(node, text);
        return node;
    };
    auto* root = addNode(list, u"Tree node", true);
    addNode(root, u"Leaf", false);
    addNode(root, u"Branch", true);
    for (int count = 0; count < 4; ++count) addNode(list, u"Sibling", false);
    // The notification comes after the nodes are added, so that the nested branch is there to
    // receive it.
    root->OnNotify(NOTIFY_EXPAND_ALL);
}

TEST_F(GalleryTest, EveryControlDrawsSomething) {
    page->SetBackColor(kBackground);
    AddTexts();
    AddFields();
    AddPictures();
    AddCharts();
    AddTree();
    // The pointer has to be in place before time advances and the animations settle, so that the
    // screenshot shows the finished hover state.
    MoveTo(225, 205);
    Advance(100);
    Settle();
    SaveScreenshot("controls");
    // The walk covers direct children of the page, so a control inside a row or a tree counts as
    // part of its container. One pixel that is not background is enough to pass. A view with empty
    // bounds fails, since 0 is not less than 0.
    for (const CView* view = page->GetFirstChild(); view; view = view->GetNextSibling()) {
        const SkIRect area = view->GetBounds().round();
        EXPECT_LT(CountPixels(area, kBackground), area.width() * area.height()) << area.left << ", " << area.top;
    }
}

}  // namespace

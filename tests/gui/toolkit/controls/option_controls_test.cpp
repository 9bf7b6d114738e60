#include "gui/toolkit/containers/item_row.h"
#include "gui/toolkit/containers/page_container.h"
#include "gui/toolkit/containers/vertical_list_container.h"
#include "gui/toolkit/controls/combo_box.h"
#include "tests/gui/toolkit/controls/controls_test.h"

namespace {

using Indexes = std::vector<uint32_t>;
constexpr int kRowHeight = 22;

class ListBoxTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        list = MakeFocusable<CListBox>(page, At(0, 0, 200, 100));
        Focus(list);
        RecordValues(sizeof(uint32_t));
    }
    int TopOfRow(size_t index) const { return list->Rows()[index]->GetView()->GetAbsY(); }

    CListBox* list = nullptr;
};

TEST_F(ListBoxTest, KeysMoveTheHighlightAndKeepItInSight) {
    BindOptions(list, NumberedOptions(300), 0);
    EXPECT_EQ(PlaceOf(list).height(), 10 * kRowHeight + 8);
    const std::pair<Key, size_t> steps[] = {{Key::Up, 0},    {Key::PageDown, 19}, {Key::Down, 20}, {Key::PageUp, 1},
                                            {Key::End, 299}, {Key::Down, 299},    {Key::Home, 0}};
    for (const auto& [key, index] : steps) {
        PressAndSettle(key);
        EXPECT_EQ(list->HighlightedIndex(), index);
        EXPECT_TRUE(list->Rows()[index]->IsFocused());
        EXPECT_TRUE(TopOfRow(index) >= 0 && TopOfRow(index) + kRowHeight <= PlaceOf(list).bottom) << index;
    }
}

TEST_F(ListBoxTest, StillChoosesAfterPlusAndMinus) {
    BindOptions(list, NumberedOptions(3), 0);
    Type(u"-+\r");
    ClickOn(list->Rows()[1]->GetView());
    EXPECT_EQ(TakeValues<uint32_t>(), (Indexes{2, 0, 0, 1}));
}

TEST_F(ListBoxTest, ShorterListDropsItsSurplusRowsAndComesBackIntoSight) {
    BindOptions(list, NumberedOptions(25), 24);
    Settle();
    onEvent = [&](CControl*, uint32_t, void*) { BindOptions(list, NumberedOptions(2), 24); };
    ClickOn(list->Rows()[24]->GetView());
    Settle();
    EXPECT_EQ(list->Rows().size(), 2u);
    EXPECT_FALSE(machine.Shows("Option 2"));
    EXPECT_TRUE(machine.Shows("Option 0"));
    Press(Key::Escape);
    Press(Key::Enter);
    EXPECT_EQ(TakeValues<uint32_t>(), (Indexes{24, 0}));

    BindOptions(list, {}, 0);
    for (const Key key : {Key::Up, Key::Down, Key::PageUp, Key::PageDown, Key::End, Key::Enter, Key(u'+')}) Press(key);
    EXPECT_EQ(TakeValues<uint32_t>(), Indexes{});
}

TEST_F(ListBoxTest, ChoiceEndsAModalPopupInPlaceOfAReport) {
    BindOptions(list, NumberedOptions(3), 0);
    MODAL_POPUP_ACTIVE = true;
    QueueKeys({Key::Down});
    QueueKeys({Key::Enter});
    Events().RunModal();
    EXPECT_TRUE(POPUP_CHOICE_MADE);
    EXPECT_EQ(POPUP_CHOICE_INDEX, 1);
    EXPECT_EQ(TakeCodes(), Codes{});
}

// A form of twelve questions.
class ComboBoxTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        form = Make<CVerticalListContainer>(page, At(0, 0, 400, 360));
        for (CComboBox*& each : boxes) {
            auto* row = Make<CItemRow>(form->GetChildHost(), At(0, 0, 400, 30));
            each = MakeFocusable<CComboBox>(row->GetChildHost(), At(0, 0, 200, 30),
                                            {Property(PROP_ARROW_WIDTH, 16), Property(PROP_ARROW_HEIGHT, 16)});
            BindOptions(each, NumberedOptions(25), 0);
        }
        box = boxes.front();
        onEvent = [](CControl* control, uint32_t code, void* value) {
            if (code == CONTROL_EVENT_ACTIVATED) control->BindValue(MakeValue(*static_cast<uint32_t*>(value)));
        };
        Focus(box);
        TakeCodes();
    }
    std::u16string Shown() const { return box->GetTextView()->GetText(); }
    uint32_t TextColor() const { return box->GetTextView()->GetView()->GetForeColor(); }

    CVerticalListContainer* form = nullptr;
    std::array<CComboBox*, 12> boxes{};
    CComboBox* box = nullptr;
};

TEST_F(ComboBoxTest, KeysChooseAnOptionAndEscapeChangesNothing) {
    Press(Key::Enter);
    EXPECT_TRUE(machine.Shows("Option 9"));
    EXPECT_EQ(box->GetDropDown()->GetView()->GetHeight(), 10 * kRowHeight + 8);
    EXPECT_FALSE(TransitionIdle);
    PressAndSettle(Key::End);
    Press(Key::Enter);
    EXPECT_EQ(Shown(), u"Option 24");
    EXPECT_TRUE(TransitionIdle);

    Press(u'+');
    EXPECT_EQ(Shown(), u"Option 0");
    for (const Key key : {Key::Enter, Key::Down, Key::Escape}) Press(key);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(Shown(), u"Option 0");
    Press(u'+');
    EXPECT_EQ(Shown(), u"Option 1");
    // The row never hears that the focus has left, which would clear the help text.
    EXPECT_EQ(TakeCodes(), Codes(3, CONTROL_EVENT_ACTIVATED));
}

TEST_F(ComboBoxTest, PointerOpensChoosesAndCloses) {
    ClickOn(box->GetArrow()->GetView());
    ASSERT_TRUE(box->IsOpen());
    ClickOn(box->GetDropDown()->Rows()[3]->GetView());
    EXPECT_EQ(Shown(), u"Option 3");
    ClickAt(20, 15);
    EXPECT_TRUE(box->IsOpen());
    ClickAt(300, 200);
    EXPECT_FALSE(box->IsOpen());
}

// Laying out the rows of every closed drop-down would cost a form more than all its other rows.
TEST_F(ComboBoxTest, ClosedDropDownTakesNewOptionsWhenItIsUsed) {
    const CListBox* list = box->GetDropDown();
    BindOptions(box, {u"Auto", u"Manual", u"Off"}, 1);
    EXPECT_EQ(Shown(), u"Manual");
    EXPECT_EQ(list->Rows().size(), 25u) << "laid out while closed";
    Press(u'+');
    EXPECT_EQ(Shown(), u"Off");
    EXPECT_EQ(list->Rows().size(), 3u);

    BindOptions(box, {u"Low", u"High"}, 0);
    PressAndSettle(Key::Enter);
    EXPECT_TRUE(machine.Shows("High"));
    Press(Key::Down);
    Press(Key::Enter);
    EXPECT_EQ(Shown(), u"High");
    EXPECT_EQ(TakeCodes(), Codes(2, CONTROL_EVENT_ACTIVATED));
}

TEST_F(ComboBoxTest, OpenRowKeepsItsPlaceThroughARefreshAndItsOrderAfterwards) {
    Press(Key::Enter);
    boxes[5]->GetView()->GetControlledAncestor()->SetVisible(true);
    EXPECT_EQ(box->GetView()->GetAbsY(), 0);
    Press(Key::Left);
    Press(Key::Down);
    EXPECT_EQ(Focused(), boxes[1]);
}

TEST_F(ComboBoxTest, OpensUpwardNearTheBottomWithItsChosenOptionInSight) {
    box = boxes.back();
    box->BindValue(MakeValue(20));
    Focus(box);
    PressAndSettle(Key::Enter);
    const CView* list = box->GetDropDown()->GetView();
    EXPECT_EQ(list->GetY() + list->GetHeight(), -6);
    EXPECT_TRUE(machine.Shows("Option 19"));

    Focus(boxes[6]);
    Press(Key::Enter);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(boxes[6]->GetDropDown()->GetView()->GetAbsY(), 0) << "too high for either side";
}

TEST_F(ComboBoxTest, MarkupColoursTheChosenOption) {
    const struct {
        std::u16string option, shown;
        uint32_t color;
    } cases[] = {
        {u"[:C:05:FFFF0000:FF000000:Hello world", u"Hello", 0xFFFF0000},
        {u"[:C", u"[:C", kWhite},
        {u"[:C:FF:FF00FF00:FF000000:Hi", u"Hi", 0xFF00FF00},
        {u"", u"", kWhite},
    };
    for (const auto& test : cases) {
        BindOptions(box, {u"Other", test.option}, 1);
        EXPECT_EQ(Shown(), test.shown);
        EXPECT_EQ(TextColor(), test.color);
        EXPECT_EQ(box->GetDropDown()->Rows()[1]->GetTextView()->GetText(), test.shown);
    }
}

TEST_F(ComboBoxTest, ThirdOptionCanTurnTheBoxIntoAStatusText) {
    BindOptions(box, {u"A", u"B", u"[:S:04:R....]FAILED"}, 0);
    box->SetState(CONTROL_STATE_NORMAL);
    EXPECT_EQ(Shown(), u"FAIL");
    EXPECT_EQ(TextColor(), 0xFFFF0037);
    EXPECT_FALSE(box->GetView()->GetFrame() || box->GetArrow()->GetView()->IsVisible());

    BindOptions(box, {u"A", u"B", u"[:N:04:R....]FAILED"}, 1);
    EXPECT_TRUE(box->GetView()->GetFrame() && box->GetArrow()->GetView()->IsVisible());
    EXPECT_EQ(TextColor(), kWhite);
    Press(u'+');
    EXPECT_EQ(Shown(), u"A");

    BindOptions(box, {u"A", u"B", u"[:"}, 2);
    EXPECT_EQ(Shown(), u"[:");
}

}  // namespace

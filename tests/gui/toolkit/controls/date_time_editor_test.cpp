/*
 * Checks that the date and time editors change one field at a time, wrap at the limits, and write
 * a value back only on confirmation. A test creates an editor with the focus, binds an EFI_TIME
 * and then works the panel that Enter opens. Results are read from the editor's text and from the
 * events that the base fixture records. A value must be bound first, since Enter opens nothing
 * without one.
 */
#include "gui/toolkit/controls/date_edit.h"
#include "gui/toolkit/controls/time_edit.h"
#include "tests/gui/toolkit/controls/controls_test.h"

namespace {

class DateTimeEditorTest : public ControlsTest {
protected:
    template <typename T>
    void Create(uint32_t type) {
        editor = MakeFocusable<T>(page, At(0, 0, 180, 25),
                                  {Property(PROP_FIELD_WIDTH, 60), Property(PROP_FIELD_HEIGHT, 24)});
        editor->SetValueType(type);
        Focus(editor);
    }
    void Bind(uint16_t year, uint8_t month, uint8_t day, uint8_t hour = 0, uint8_t minute = 0, uint8_t second = 0) {
        EFI_TIME time{};
        std::tie(time.Year, time.Month, time.Day) = std::tuple(year, month, day);
        std::tie(time.Hour, time.Minute, time.Second) = std::tuple(hour, minute, second);
        editor->BindValue(MakeValue(time));
    }
    // The first Enter opens the panel and the last confirms it, so the editor must be closed on
    // entry.
    std::u16string Edited(const std::vector<Key>& keys) {
        Press(Key::Enter);
        for (const Key key : keys) Press(key);
        Press(Key::Enter);
        return editor->GetTextView()->GetText();
    }

    CDateTimeEditor* editor = nullptr;
};

TEST_F(DateTimeEditorTest, DateFieldsWrapByTheCalendar) {
    Create<CDateEdit>(VALUE_TYPE_DATE);
    // The fields run day, month, year, and the day is selected first, so Left wraps to the year. A
    // day past the month's end is cut but not forgotten: from 31 January, one month up gives 28
    // February and two give 31 March.
    const struct {
        uint16_t year;
        uint8_t month, day;
        std::vector<Key> keys;
        const char16_t* result;
    } cases[] = {
        {2024, 2, 28, {Key::Up}, u"02/29/2024"},
        {2100, 2, 28, {Key::Up}, u"02/01/2100"},
        {2000, 2, 1, {Key::Down}, u"02/29/2000"},
        {2023, 1, 31, {Key::Right, Key::Up}, u"02/28/2023"},
        {2024, 2, 29, {Key::Left, Key::Up}, u"02/28/2025"},
        {2023, 1, 31, {Key::Right, Key::Up, Key::Up}, u"03/31/2023"},
        {2100, 1, 5, {Key::Left, Key::Up, Key::Left, Key::Down}, u"12/05/1990"},
    };
    for (const auto& test : cases) {
        Bind(test.year, test.month, test.day);
        EXPECT_EQ(Edited(test.keys), test.result);
    }
}

TEST_F(DateTimeEditorTest, TimeFieldsWrapAndEnterReportsTheValue) {
    Create<CTimeEdit>(VALUE_TYPE_TIME);
    Press(Key::Enter);
    EXPECT_FALSE(editor->IsOpen()) << "without a value";
    Bind(2024, 1, 1, 23, 30, 0);
    RecordValues(sizeof(EFI_TIME));
    // The hour is selected first: Up takes 23 to 0, Left wraps to the seconds, and Down takes 0 to
    // 59.
    EXPECT_EQ(Edited({Key::Up, Key::Left, Key::Down}), u"00:30:59");
    EXPECT_EQ(TakeCodes(),
              (Codes{CONTROL_EVENT_TIMER, CONTROL_EVENT_ACTIVATED, CONTROL_EVENT_TIMER, CONTROL_EVENT_TIMER}));
    EXPECT_EQ(TakeValues<EFI_TIME>().at(0).Second, 59);
}

TEST_F(DateTimeEditorTest, PanelIsWorkedWithThePointerAndClosesWithoutWriting) {
    Create<CDateEdit>(VALUE_TYPE_DATE);
    Bind(2024, 6, 15);
    const int closedHeight = PlaceOf(editor).height();
    const auto clickText = [&](const char* text) { ClickAt(machine.Locate(text).x, machine.Locate(text).y); };
    Make<CLabel>(page, At(500, 500, 50, 50))->SetCallback(nullptr);
    // The confirming ending must stay last, because the value is not bound again between rounds.
    // Its result of July, one month after June, also shows that the three dismissed changes left
    // nothing behind.
    const std::pair<std::function<void()>, const char16_t*> endings[] = {
        {[&] { Press(Key::Escape); }, u"06/15/2024"},
        {[&] { clickText("Cancel"); }, u"06/15/2024"},
        {[&] { ClickAt(510, 510); }, u"06/15/2024"},
        {[&] { clickText("Set"); }, u"07/15/2024"},
    };
    RecordValues(sizeof(uint32_t), CONTROL_EVENT_TIMER);
    for (const auto& [end, result] : endings) {
        Press(Key::Enter);
        EXPECT_EQ(PlaceOf(editor).height(), 4 * 24);
        ClickAt(90, 10);  // the month's up arrow
        end();
        EXPECT_EQ(editor->GetTextView()->GetText(), result);
        EXPECT_EQ(PlaceOf(editor).height(), closedHeight);
        EXPECT_EQ(Focused(), editor);
        // The editor is last in the focus list again, so no control of the panel is left behind
        // it.
        EXPECT_EQ(Events().Navigate(FOCUS_LAST), editor->GetView());
        EXPECT_EQ(TakeValues<uint32_t>(), (std::vector{EDIT_PANEL_OPENED, EDIT_PANEL_CLOSED}));
    }
}

}  // namespace

#include "gui/setup/popups/date_time_popup.h"

#include <algorithm>

#include "gui/setup/items/page_display.h"
#include "gui/setup/theme.h"
#include "platform/runtime/calendar.h"
#include "platform/runtime/services.h"
#include "resources/string_ids.h"

namespace {

enum : uint32_t { kRoot = 1, kMonth, kDay, kYear, kHour, kMinute, kSecond };

// What the clock can hold. The year field takes more, and is then set to the nearer end.
constexpr int64_t kFirstYear = 1998;
constexpr int64_t kLastYear = 2097;

GUI_PAGE gDateTimePopup;
// The fields follow the clock until one of them is edited.
bool gFollowsClock;

int64_t ValueOf(uint32_t key) { return gDateTimePopup[key].own.number; }

void KeepDayInMonth() {
    const uint8_t lastDay = DaysInMonth(static_cast<uint16_t>(ValueOf(kYear)), static_cast<uint8_t>(ValueOf(kMonth)));
    SetItemNumber(gDateTimePopup[kDay], std::min<int64_t>(ValueOf(kDay), lastDay));
}

void DateTimePageTick() {
    EFI_TIME now;
    if (!gFollowsClock || EFI_ERROR(gRT->GetTime(&now, nullptr))) return;
    SetItemNumber(gDateTimePopup[kYear], now.Year);
    SetItemNumber(gDateTimePopup[kMonth], now.Month);
    SetItemNumber(gDateTimePopup[kDay], now.Day);
    SetItemNumber(gDateTimePopup[kHour], now.Hour);
    SetItemNumber(gDateTimePopup[kMinute], now.Minute);
    SetItemNumber(gDateTimePopup[kSecond], now.Second);
}

bool StopFollowingClock(GUI_ITEM&, uint32_t code, void*) {
    if (code == CONTROL_EVENT_EDIT_KEY) gFollowsClock = false;
    return false;
}

void DateTimeFieldChanged() {
    SetItemNumber(gDateTimePopup[kYear], std::clamp(ValueOf(kYear), kFirstYear, kLastYear));
    KeepDayInMonth();
}

void DateTimeSave() {
    EFI_TIME time{};
    gRT->GetTime(&time, nullptr);  // For the time zone.
    time.Year = static_cast<uint16_t>(ValueOf(kYear));
    time.Month = static_cast<uint8_t>(ValueOf(kMonth));
    time.Day = static_cast<uint8_t>(ValueOf(kDay));
    time.Hour = static_cast<uint8_t>(ValueOf(kHour));
    time.Minute = static_cast<uint8_t>(ValueOf(kMinute));
    time.Second = static_cast<uint8_t>(ValueOf(kSecond));
    gRT->SetTime(&time);
    ReturnToCurrentPage();
}

Item Field(int16_t minimum, int16_t maximum) {
    return NumberField(minimum, maximum)
        .Number(minimum)
        .OnEvent(StopFollowingClock)
        .OnActivate(DateTimeFieldChanged)
        .With({Size(70, 46), FontSize(18), {PROP_TEXT_ALIGN, ALIGN_CENTER}, {PROP_TEXT_X, 0}});
}

Item Caption(EFI_STRING_ID text) {
    return Line(text).With({Size(70, 17), FontSize(10), TextColor(kSoftTextColor), {PROP_TEXT_ALIGN, ALIGN_CENTER}});
}

Item Mark(EFI_STRING_ID text) { return Line(text).With({Size(22, 46), FontSize(24), {PROP_TEXT_ALIGN, ALIGN_CENTER}}); }

void BuildDateTimePage() {
    gDateTimePopup.Build({
        {kRoot, kNoKey, Popup().OnTick(DateTimePageTick)},
        {kNoKey, kRoot, Dimmer()},
        {kNoKey, kRoot, Band(216, 351)},
        {kNoKey, kRoot, Title(STR_DATE_TIME_TITLE), {At(254, 224), Width(600)}},
        {kNoKey, kRoot, Text(STR_DATE_TIME_HINT), {At(254, 251), Width(600), TextColor(kSoftTextColor)}},

        {kNoKey, kRoot, Caption(STR_MONTH), At(370, 323)},
        {kMonth, kRoot, Field(1, 12), At(370, 340)},
        {kNoKey, kRoot, Mark(STR_DATE_MARK), At(440, 340)},
        {kNoKey, kRoot, Caption(STR_DAY), At(462, 323)},
        {kDay, kRoot, Field(1, 31), At(462, 340)},
        {kNoKey, kRoot, Mark(STR_DATE_MARK), At(532, 340)},
        {kNoKey, kRoot, Caption(STR_YEAR), At(554, 323)},
        {kYear, kRoot, Field(1970, 2999), At(554, 340)},

        {kNoKey, kRoot, Caption(STR_HOUR), At(370, 403)},
        {kHour, kRoot, Field(0, 23), At(370, 420)},
        {kNoKey, kRoot, Mark(STR_TIME_MARK), At(440, 420)},
        {kNoKey, kRoot, Caption(STR_MINUTE), At(462, 403)},
        {kMinute, kRoot, Field(0, 59), At(462, 420)},
        {kNoKey, kRoot, Mark(STR_TIME_MARK), At(532, 420)},
        {kNoKey, kRoot, Caption(STR_SECOND), At(554, 403)},
        {kSecond, kRoot, Field(0, 59), At(554, 420)},

        {kNoKey, kRoot, Button(STR_SAVE, DateTimeSave), At(493, 522)},
        {kNoKey, kRoot, Button(STR_DATE_TIME_CANCEL, ReturnToCurrentPage), At(633, 522)},
    });
}

}  // namespace

void OpenDateTimePopup() {
    BuildDateTimePage();
    gFollowsClock = true;
    DateTimePageTick();
    ShowPage(gDateTimePopup);
}

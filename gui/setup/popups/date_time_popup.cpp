#include "gui/setup/popups/date_time_popup.h"

#include <algorithm>

#include "gui/setup/items/page_display.h"
#include "gui/setup/theme.h"
#include "platform/runtime/calendar.h"
#include "platform/runtime/services.h"
#include "resources/string_ids.h"

namespace {

// The keys of the page's table.
enum : uint32_t {
    kRoot = 40960,
    kDimmer,
    kBand,
    kTitle,
    kHint,
    kDateRow,  // the rows' keys are kept free, see FieldAt
    kYearCaption,
    kYear,
    kMonthCaption = 40969,
    kMonth,
    kFirstSlash,
    kDayCaption,
    kDay,
    kSecondSlash,
    kTimeRow,
    kHourCaption,
    kHour,
    kFirstColon,
    kMinuteCaption,
    kMinute,
    kSecondColon,
    kSecondCaption,
    kSecond,
    kButtonRow,
    kSave,
    kCancel,
};

// Where the page's items stand on a screen of 1024 x 768; the fields, their captions and the buttons are placed
// within their rows.
constexpr PageBox kBandBox{0, 216, 1024, 351};
constexpr PageBox kTitleBox{254, 224, 600, 0};  // as high as their lines
constexpr PageBox kHintBox{254, 251, 600, 0};
constexpr int32_t kHintSize = 14;
constexpr PageBox kDateRowBox{0, 306, 1024, 80};
constexpr PageBox kTimeRowBox{0, 386, 1024, 80};
constexpr PageBox kButtonRowBox{0, 512, 1024, 80};
// The three columns: month, day and year, or hour, minute and second.
constexpr int32_t kColumnX[] = {370, 462, 554};
constexpr int32_t kMarkX[] = {440, 532};
constexpr int32_t kCaptionY = 17, kCaptionHeight = 17, kCaptionSize = 10;
constexpr int32_t kFieldY = 34, kFieldWidth = 70, kFieldHeight = 46, kFieldTextSize = 18;
constexpr int32_t kMarkWidth = 22, kMarkSize = 24;
constexpr PageBox kSaveBox{493, 10, 130, 35};
constexpr PageBox kCancelBox{633, 10, 130, 35};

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
        .With({Size(kFieldWidth, kFieldHeight),
               FontSize(kFieldTextSize),
               {PROP_TEXT_ALIGN, ALIGN_CENTER},
               {PROP_TEXT_X, 0}});
}

Item Caption(EFI_STRING_ID text) {
    return Line(text).With({Size(kFieldWidth, kCaptionHeight),
                            FontSize(kCaptionSize),
                            TextColor(kSoftTextColor),
                            {PROP_TEXT_ALIGN, ALIGN_CENTER}});
}

Item Mark(EFI_STRING_ID text) {
    return Line(text).With({Size(kMarkWidth, kFieldHeight), FontSize(kMarkSize), {PROP_TEXT_ALIGN, ALIGN_CENTER}});
}

// The rows are places, not containers: a container would keep Tab among its own fields, and Tab must run from the
// month to the second.
Properties CaptionAt(const PageBox& row, size_t column) { return At(kColumnX[column], row.y + kCaptionY); }
Properties FieldAt(const PageBox& row, size_t column) { return At(kColumnX[column], row.y + kFieldY); }
Properties MarkAt(const PageBox& row, size_t gap) { return At(kMarkX[gap], row.y + kFieldY); }
Properties ButtonAt(const PageBox& button) {
    return Box(button.x, kButtonRowBox.y + button.y, button.width, button.height);
}

void BuildDateTimePage() {
    gDateTimePopup.Build({
        {kRoot, kNoKey, Popup().OnTick(DateTimePageTick)},
        {kDimmer, kRoot, Dimmer()},
        {kBand, kRoot, Band(kBandBox.y, kBandBox.height)},
        {kTitle, kRoot, Title(STR_DATE_TIME_TITLE), {At(kTitleBox.x, kTitleBox.y), Width(kTitleBox.width)}},
        {kHint,
         kRoot,
         Text(STR_DATE_TIME_HINT),
         {At(kHintBox.x, kHintBox.y), Width(kHintBox.width), FontSize(kHintSize), TextColor(kSoftTextColor)}},

        {kMonthCaption, kRoot, Caption(STR_MONTH), CaptionAt(kDateRowBox, 0)},
        {kMonth, kRoot, Field(1, 12), FieldAt(kDateRowBox, 0)},
        {kFirstSlash, kRoot, Mark(STR_DATE_MARK), MarkAt(kDateRowBox, 0)},
        {kDayCaption, kRoot, Caption(STR_DAY), CaptionAt(kDateRowBox, 1)},
        {kDay, kRoot, Field(1, 31), FieldAt(kDateRowBox, 1)},
        {kSecondSlash, kRoot, Mark(STR_DATE_MARK), MarkAt(kDateRowBox, 1)},
        {kYearCaption, kRoot, Caption(STR_YEAR), CaptionAt(kDateRowBox, 2)},
        {kYear, kRoot, Field(1970, 2999), FieldAt(kDateRowBox, 2)},

        {kHourCaption, kRoot, Caption(STR_HOUR), CaptionAt(kTimeRowBox, 0)},
        {kHour, kRoot, Field(0, 23), FieldAt(kTimeRowBox, 0)},
        {kSecondColon, kRoot, Mark(STR_TIME_MARK), MarkAt(kTimeRowBox, 0)},
        {kMinuteCaption, kRoot, Caption(STR_MINUTE), CaptionAt(kTimeRowBox, 1)},
        {kMinute, kRoot, Field(0, 59), FieldAt(kTimeRowBox, 1)},
        {kFirstColon, kRoot, Mark(STR_TIME_MARK), MarkAt(kTimeRowBox, 1)},
        {kSecondCaption, kRoot, Caption(STR_SECOND), CaptionAt(kTimeRowBox, 2)},
        {kSecond, kRoot, Field(0, 59), FieldAt(kTimeRowBox, 2)},

        {kSave, kRoot, Button(STR_SAVE, DateTimeSave), ButtonAt(kSaveBox)},
        {kCancel, kRoot, Button(STR_DATE_TIME_CANCEL, ReturnToCurrentPage), ButtonAt(kCancelBox)},
    });
}

}  // namespace

void OpenDateTimePopup() {
    BuildDateTimePage();
    gFollowsClock = true;
    DateTimePageTick();
    ShowPage(gDateTimePopup);
}

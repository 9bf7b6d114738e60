#include "gui/toolkit/controls/clock.h"

#include "engine/core/hii_strings.h"
#include "engine/textui/text_conversion.h"
#include "gui/toolkit/view_updates.h"
#include "platform/runtime/services.h"
#include "resources/string_ids.h"

namespace {

constexpr int32_t kIconX = 152, kIconSize = 18;
constexpr int32_t kSmallFont = 12, kSmallWidth = 70, kSmallHeight = 15;
constexpr int32_t kLargeFont = 32, kLargeWidth = 82, kLargeHeight = 36;
constexpr std::u16string_view kDateBeforeFirstTick = u"20130101";
constexpr uint16_t kDaysInWeek = 7;

void UpdateText(CTextView* element, std::u16string_view text) {
    if (element->GetText() != text) element->SetText(text);
}

void ShowAs(CTextView* element, const EFI_TIME& now, VALUE_TYPE type) {
    std::u16string text;
    FormatValue(MakeValue(now), text, type, DISPLAY_SIGNED);
    UpdateText(element, text);
}

// The middle is in screen pixels, the rest in those of a 1024 x 768 page.
void Place(CTextView* element, int32_t x, int32_t middle, int32_t width, int32_t height) {
    UpdateSize(element->GetView(), ScaleX(width), ScaleY(height));
    UpdatePosition(element->GetView(), ScaleX(x), middle - ScaleY(height) / 2);
}

}  // namespace

CClock::CClock(CView* parent)
    : CReactiveControl(parent),
      icon_(CreateController<CLabel>(innerView_)),
      date_(CreateTextView(innerView_, kSmallFont, kWhite)),
      time_(CreateTextView(innerView_, kLargeFont, kWhite)),
      weekday_(CreateTextView(innerView_, kSmallFont, kWhite)) {
    for (CTextView* element : {date_, time_, weekday_}) MakeSingleLine(element);
    icon_->SetActionCode(reinterpret_cast<uintptr_t>(this));
    icon_->SetCallback(OnLabelEvent);
    UpdateSize(icon_->GetView(), ScaleX(kIconSize), ScaleY(kIconSize));
    UpdateX(icon_->GetView(), ScaleX(kIconX));
    view_->SetFocusable(true);
    timer_.Start(this, 1);
}

void CClock::SetProperties(PropertyList properties) {
    CControl::SetProperties(properties);
    for (const PROPERTY_NODE& property : properties) ShowIcon(property.id);
    for (CTextView* element : {date_, time_, weekday_}) element->font = font;
    Arrange();
    OnTimerTick();
    date_->SetText(kDateBeforeFirstTick);
    shown_.reset();
}

void CClock::ShowIcon(uint32_t propertyId) {
    CView* icon = icon_->GetView();
    switch (propertyId) {
    case PROP_ICON_SET:
    case PROP_ICON_ID: ShowPicture(icon, icons[LOOK_NORMAL]); break;
    case PROP_FOCUS_ICON_SET:
    case PROP_FOCUS_ICON_ID: ShowPicture(icon, icons[LOOK_FOCUSED]); break;
    case PROP_DISABLED_ICON_SET:
    case PROP_DISABLED_ICON_ID: ShowPicture(icon, icons[LOOK_DISABLED]); break;
    }
}

void CClock::Arrange() {
    constexpr int32_t kDateDrop = 4, kTimeRise = 2;
    const int32_t height = view_->GetHeight();
    Place(date_, 0, height / 4 + ScaleY(kDateDrop), kSmallWidth, kSmallHeight);
    Place(weekday_, 0, height / 4 + height / 2, kSmallWidth, kSmallHeight);
    Place(time_, kSmallWidth, height / 2 - ScaleY(kTimeRise), kLargeWidth, kLargeHeight);
}

void CClock::OnTimerTick() {
    EFI_TIME now{};
    if (EFI_ERROR(gRT->GetTime(&now, nullptr))) return;
    // Almost every tick would show what is shown already, and the weekday's name is a read of the database; a
    // main-loop pass that comes late runs all the ticks it missed at once.
    ShownMinute minute{now.Year, now.Month, now.Day, now.Hour, now.Minute, GetPlatformLang()};
    if (shown_ == minute) return;
    ShowAs(date_, now, VALUE_TYPE_DATE);
    ShowAs(time_, now, VALUE_TYPE_SHORT_TIME);
    const auto weekday = static_cast<uint16_t>(STR_SUNDAY + GetDayOfWeek(now) % kDaysInWeek);
    const std::optional<std::u16string> name = HiiGetString(gSetupHiiHandle, weekday);
    UpdateText(weekday_, name.value_or(u""));
    // A name that could not be read is asked for again at the next tick.
    if (name) shown_ = std::move(minute);
}

void CClock::OnLabelEvent(uint64_t actionCode, CONTROL_EVENT* event, void* /*value*/) {
    if (event->code == CONTROL_EVENT_ACTIVATED) reinterpret_cast<CClock*>(actionCode)->OnActivate();
}

void CClock::OnPointerEnter(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    if (HoverEnter(x, y, flags, hit)) CViewController::OnPointerEnter(x, y, flags, hit);
}

void CClock::OnPointerLeave(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    if (HoverLeave(x, y, flags, hit)) CViewController::OnPointerLeave(x, y, flags, hit);
}

void CClock::SetState(uint32_t state) {
    CControl::SetState(state);
    icon_->SetState(state);
}

void CClock::Refresh() {
    const uint32_t color = textColors[hovered_ ? LOOK_HOVERED : focused_ ? LOOK_FOCUSED : LOOK_NORMAL];
    for (CTextView* element : {date_, time_, weekday_}) ApplyForeColor(element->GetView(), color);
}

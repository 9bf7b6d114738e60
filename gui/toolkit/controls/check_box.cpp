#include "gui/toolkit/controls/check_box.h"

#include "engine/core/hii_strings.h"
#include "gui/toolkit/view_updates.h"
#include "resources/string_ids.h"

namespace {

constexpr int32_t kLegendSize = 14;
constexpr uint32_t kLegendColor = 0xFFF2B700;
constexpr std::array<uint16_t, 2> kOnOffLegends = {STR_SWITCH_ON, STR_SWITCH_OFF};
constexpr std::array<uint16_t, 2> kFanDriveLegends = {STR_SWITCH_PWM, STR_SWITCH_DC};

struct PictureSlot {
    DISPLAY_STATE look;
    bool checked;
    uint32_t fileProperty, setProperty, idProperty;
};

constexpr PictureSlot kPictureSlots[] = {
    {LOOK_NORMAL, true, PROP_CHECKED_FILE, PROP_CHECKED_SET, PROP_CHECKED_ID},
    {LOOK_NORMAL, false, PROP_UNCHECKED_FILE, PROP_UNCHECKED_SET, PROP_UNCHECKED_ID},
    {LOOK_DISABLED, true, PROP_DISABLED_CHECKED_FILE, PROP_DISABLED_CHECKED_SET, PROP_DISABLED_CHECKED_ID},
    {LOOK_DISABLED, false, PROP_DISABLED_UNCHECKED_FILE, PROP_DISABLED_UNCHECKED_SET, PROP_DISABLED_UNCHECKED_ID},
    {LOOK_HOVERED, true, PROP_HOVER_CHECKED_FILE, PROP_HOVER_CHECKED_SET, PROP_HOVER_CHECKED_ID},
    {LOOK_HOVERED, false, PROP_HOVER_UNCHECKED_FILE, PROP_HOVER_UNCHECKED_SET, PROP_HOVER_UNCHECKED_ID},
    {LOOK_FOCUSED, true, PROP_FOCUS_CHECKED_FILE, PROP_FOCUS_CHECKED_SET, PROP_FOCUS_CHECKED_ID},
    {LOOK_FOCUSED, false, PROP_FOCUS_UNCHECKED_FILE, PROP_FOCUS_UNCHECKED_SET, PROP_FOCUS_UNCHECKED_ID},
    {LOOK_FOCUS_HOVER, true, PROP_FOCUS_HOVER_CHECKED_FILE, PROP_FOCUS_HOVER_CHECKED_SET, PROP_FOCUS_HOVER_CHECKED_ID},
    {LOOK_FOCUS_HOVER, false, PROP_FOCUS_HOVER_UNCHECKED_FILE, PROP_FOCUS_HOVER_UNCHECKED_SET,
     PROP_FOCUS_HOVER_UNCHECKED_ID},
};

}  // namespace

CCheckBox::CCheckBox(CView* parent) : CReactiveControl(parent), picture_(new CView(innerView_)) {
    for (CTextView*& legend : legends_) {
        legend = CreateTextView(picture_, kLegendSize, kLegendColor);
        legend->GetView()->SetAutoSize(true);
        legend->GetView()->SetAutoSizeHeight(true);
    }
}

void CCheckBox::SetProperties(PropertyList properties) {
    CControl::SetProperties(properties);
    for (const PROPERTY_NODE& property : properties) {
        if (property.id == PROP_LEGEND_MODE) legendMode_ = property.U8();
        ApplyPictureProperty(property);
    }
    Arrange();
    Refresh();
}

void CCheckBox::ApplyPictureProperty(const PROPERTY_NODE& property) {
    for (const PictureSlot& slot : kPictureSlots) {
        PICTURE_SOURCE& picture = (slot.checked ? checkedPictures_ : uncheckedPictures_)[slot.look];
        picture.Take(property, slot.fileProperty, slot.setProperty, slot.idProperty);
    }
}

void CCheckBox::OnWidthChanged() {
    CControl::OnWidthChanged();
    Arrange();
}

void CCheckBox::OnHeightChanged() {
    CControl::OnHeightChanged();
    Arrange();
}

// Each legend is centred on its half of the picture.
void CCheckBox::Arrange() {
    UpdateSize(picture_, innerView_->GetWidth(), innerView_->GetHeight());
    const auto& texts = legendMode_ == LEGEND_ON_OFF ? kOnOffLegends : kFanDriveLegends;
    for (size_t side = 0; side < legends_.size(); ++side) {
        CView* legend = legends_[side]->GetView();
        UpdateVisible(legend, legendMode_ != LEGEND_NONE);
        legends_[side]->SetText(SetupText(texts[side]));
        const int32_t centre = (side == 0 ? 1 : 3) * picture_->GetWidth() / 4;
        UpdatePosition(legend, centre - legend->GetWidth() / 2, picture_->GetHeight() / 2 - legend->GetHeight() / 2);
    }
}

void CCheckBox::BindValue(ValueBytes value, uint32_t option) {
    CControl::BindValue(std::move(value), option);
    checked_ = ValueAs<uint8_t>(value_) != 0;
}

void CCheckBox::Refresh() {
    const DISPLAY_STATE look = GetLook();
    if (look == LOOK_NORMAL || (checkedPictures_[look].IsPresent() && uncheckedPictures_[look].IsPresent())) {
        pictureLook_ = look;
    }
    ShowPicture(picture_, (checked_ ? checkedPictures_ : uncheckedPictures_)[pictureLook_]);
    for (CTextView* legend : legends_) ApplyForeColor(legend->GetView(), textColors[look]);
}

// The left half turns the switch on and the right half turns it off.
void CCheckBox::OnClick(int32_t x, int32_t /*y*/, uint32_t /*flags*/, CView* /*hit*/) {
    const int32_t middle = view_->GetWidth() / 2;
    if (checked_ ? x > middle : x < middle) ActivateOnClick();
}

void CCheckBox::OnActivate() {
    // Wide enough for a question of any size; its low half is the 32-bit value.
    uint64_t requested = checked_ ? 0 : 1;
    if (view_->GetFocusable()) ReportAlways(CONTROL_EVENT_ACTIVATED, &requested);
}

void CCheckBox::OnPointerEnter(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    if (HoverEnter(x, y, flags, hit)) ReportNumber(CONTROL_EVENT_POINTER_ENTERED, 0);
}

void CCheckBox::OnPointerLeave(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    if (HoverLeave(x, y, flags, hit)) ReportNumber(CONTROL_EVENT_POINTER_LEFT, 1);
}

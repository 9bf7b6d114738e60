#include "gui/toolkit/control.h"

#include "engine/boot/key_actions.h"
#include "gui/toolkit/compositor.h"
#include "gui/toolkit/properties.h"
#include "platform/uefi/private/picture_ids.h"

namespace {

constexpr int32_t kControlInset = 3;

// The property that sets a value for each look, in DISPLAY_STATE order; 0 where there is none.
using LookProperties = PerLook<uint32_t>;
constexpr LookProperties kTextColorIds = {PROP_FORE_COLOR, PROP_TEXT_COLOR_FOCUSED, PROP_TEXT_COLOR_DISABLED,
                                          PROP_TEXT_COLOR_HOVER, PROP_TEXT_COLOR_FOCUS_HOVER};
constexpr LookProperties kBackColorIds = {PROP_BACK_COLOR, PROP_BACK_COLOR_FOCUSED, PROP_BACK_COLOR_DISABLED,
                                          PROP_BACK_COLOR_HOVER, PROP_BACK_COLOR_FOCUS_HOVER};
constexpr LookProperties kFrameColorIds = {PROP_FRAME_COLOR_NORMAL, PROP_FRAME_COLOR_FOCUSED, PROP_FRAME_COLOR_DISABLED,
                                           PROP_FRAME_COLOR_HOVER, PROP_FRAME_COLOR_FOCUS_HOVER};
constexpr LookProperties kFillColorIds = {PROP_FILL_COLOR_NORMAL, PROP_FILL_COLOR_FOCUSED, PROP_FILL_COLOR_DISABLED,
                                          PROP_FILL_COLOR_HOVER, PROP_FILL_COLOR_FOCUS_HOVER};
constexpr LookProperties kPictureFileIds = {PROP_IMAGE_FILE, PROP_FOCUS_IMAGE_FILE, 0, PROP_HOVER_IMAGE_FILE,
                                            PROP_FOCUS_HOVER_IMAGE_FILE};
constexpr LookProperties kPictureSetIds = {PROP_IMAGE_SET, PROP_FOCUS_IMAGE_SET, 0, PROP_HOVER_IMAGE_SET,
                                           PROP_FOCUS_HOVER_IMAGE_SET};
constexpr LookProperties kPictureIds = {PROP_IMAGE_ID, PROP_FOCUS_IMAGE_ID, 0, PROP_HOVER_IMAGE_ID,
                                        PROP_FOCUS_HOVER_IMAGE_ID};
constexpr LookProperties kIconSetIds = {PROP_ICON_SET, PROP_FOCUS_ICON_SET, PROP_DISABLED_ICON_SET, PROP_HOVER_ICON_SET,
                                        PROP_FOCUS_HOVER_ICON_SET};
constexpr LookProperties kIconIds = {PROP_ICON_ID, PROP_FOCUS_ICON_ID, PROP_DISABLED_ICON_ID, PROP_HOVER_ICON_ID,
                                     PROP_FOCUS_HOVER_ICON_ID};

// The entry of `values` that the property sets, or null.
template <typename T>
T* EntryFor(const PROPERTY_NODE& property, const LookProperties& ids, PerLook<T>& values) {
    for (size_t look = 0; look < LOOK_COUNT; ++look) {
        if (ids[look] != 0 && ids[look] == property.id) return &values[look];
    }
    return nullptr;
}

std::optional<NOTIFICATION> NotificationOfKey(uint32_t action) {
    switch (action) {
    case KEY_ACTION_LEFT: return NOTIFY_KEY_LEFT;
    case KEY_ACTION_RIGHT: return NOTIFY_KEY_RIGHT;
    case KEY_ACTION_UP: return NOTIFY_KEY_UP;
    case KEY_ACTION_DOWN: return NOTIFY_KEY_DOWN;
    case KEY_ACTION_PAGE_UP: return NOTIFY_KEY_PAGE_UP;
    case KEY_ACTION_PAGE_DOWN: return NOTIFY_KEY_PAGE_DOWN;
    case KEY_ACTION_TAB: return NOTIFY_KEY_TAB;
    case KEY_ACTION_HOME: return NOTIFY_KEY_HOME;
    case KEY_ACTION_END: return NOTIFY_KEY_END;
    default: return std::nullopt;
    }
}

// How far the content must move for the child to lie at an edge of the viewport.
int32_t DistanceToEdge(const CView& child, const CView& viewport, int32_t margin, uint32_t axis, uint32_t edge) {
    const bool vertical = axis == AXIS_VERTICAL;
    const int32_t offset = vertical ? viewport.LocalYOf(&child) : viewport.LocalXOf(&child);
    const int32_t room = vertical ? viewport.GetHeight() - child.GetHeight() : viewport.GetWidth() - child.GetWidth();
    return (edge == EDGE_START ? margin : room - margin) - offset;
}

// True when the colour changed.
bool TakeColor(uint32_t& current, uint32_t chosen) { return chosen != 0 && std::exchange(current, chosen) != chosen; }

}  // namespace

void PICTURE_SOURCE::ShowIn(CView* view) const {
    if (IsPresent()) view->SetImageFromSet(id != 0 ? set : *file, id);
}

void PICTURE_SOURCE::Take(const PROPERTY_NODE& property, uint32_t fileProperty, uint32_t setProperty,
                          uint32_t idProperty) {
    if (property.id == fileProperty) file = property.Guid();
    if (property.id == setProperty) set = property.Guid();
    if (property.id == idProperty) id = property.U16();
}

CControl::CControl(CView* parent) : CWidget(parent, 0) {
    fillColor = frameColor = 0;
    cornerRadius = 0;
    inset = kControlInset;
    view_->SetHitTestable(true);
    view_->SetFill(false);
    view_->SetFrame(false);
    view_->SetShadow(false);
}

// A control that goes away under the pointer gets no OnPointerLeave.
CControl::~CControl() {
    if (hovered_) ShowCursor(PICTURE_CURSOR_ARROW);
}

CControl* CControl::Of(const CView* view) {
    return view && view->GetController() ? view->GetController()->AsControl() : nullptr;
}

void CControl::SetProperties(PropertyList properties) {
    for (PICTURE_SOURCE& picture : pictures) picture.file.reset();
    font.reset();
    for (const PROPERTY_NODE& property : properties) {
        if (ApplyViewProperty(property) || ApplyColorProperty(property) || ApplyPictureProperty(property)) continue;
        ApplyKeptProperty(property);
    }
}

bool CControl::ApplyViewProperty(const PROPERTY_NODE& property) {
    switch (property.id) {
    case PROP_X: view_->SetX(property.I32()); break;
    case PROP_Y: view_->SetY(property.I32()); break;
    case PROP_WIDTH: view_->SetWidth(property.I32()); break;
    case PROP_HEIGHT: view_->SetHeight(property.I32()); break;
    case PROP_CONTENT_X:
        view_->SetMarginX(property.I32());
        innerView_->SetMarginX(property.I32());
        innerView_->SetX(property.I32());
        break;
    case PROP_CONTENT_Y:
        view_->SetMarginY(property.I32());
        innerView_->SetMarginY(property.I32());
        innerView_->SetY(property.I32());
        break;
    case PROP_ALPHA: view_->SetAlpha(property.U8()); break;
    case PROP_AUTO_SIZE_HEIGHT: view_->SetAutoSizeHeight(property.Flag()); break;
    case PROP_AUTO_SIZE_WIDTH: view_->SetAutoSizeWidth(property.Flag()); break;
    case PROP_AUTO_SIZE: view_->SetAutoSize(property.Flag()); break;
    case PROP_FOCUSABLE: view_->SetFocusable(property.Flag()); break;
    case PROP_TRACK_ACTIVE_LEAF: view_->SetTrackActiveLeaf(property.Flag()); break;
    case PROP_DRAW_FILL: view_->SetFill(property.Flag()); break;
    case PROP_DRAW_FRAME: view_->SetFrame(property.Flag()); break;
    case PROP_DRAW_SHADOW: view_->SetShadow(property.Flag()); break;
    case PROP_KEY_REDIRECT: view_->SetKeyRedirect(property.Flag()); break;
    default: return false;
    }
    return true;
}

bool CControl::ApplyColorProperty(const PROPERTY_NODE& property) {
    uint32_t* color = EntryFor(property, kTextColorIds, textColors);
    if (!color) color = EntryFor(property, kBackColorIds, backColors);
    if (!color) color = EntryFor(property, kFrameColorIds, frameColors);
    if (!color) color = EntryFor(property, kFillColorIds, fillColors);
    if (property.id == PROP_SELECTED_TEXT_COLOR) color = &selectedTextColor;
    if (!color) return false;

    *color = property.U32();
    if (property.id == PROP_FORE_COLOR) view_->SetForeColor(*color);
    if (property.id == PROP_BACK_COLOR) view_->SetBackColor(*color);
    return true;
}

bool CControl::ApplyPictureProperty(const PROPERTY_NODE& property) {
    if (PICTURE_SOURCE* picture = EntryFor(property, kPictureFileIds, pictures)) {
        picture->file = property.Guid();
        view_->SetImageFromSet(*picture->file, 0);
        return true;
    }
    PICTURE_SOURCE* picture = EntryFor(property, kPictureSetIds, pictures);
    if (picture) {
        picture->set = property.Guid();
    } else if ((picture = EntryFor(property, kPictureIds, pictures))) {
        picture->id = property.U16();
    }
    if (picture && picture->id != 0) picture->ShowIn(view_);
    return picture != nullptr;
}

void CControl::ApplyKeptProperty(const PROPERTY_NODE& property) {
    if (PICTURE_SOURCE* icon = EntryFor(property, kIconSetIds, icons)) icon->set = property.Guid();
    if (PICTURE_SOURCE* icon = EntryFor(property, kIconIds, icons)) icon->id = property.U16();
    if (property.id == PROP_FONT) font = property.Guid();
    if (property.id == PROP_FONT_SIZE) fontSize = property.U32();
    if (property.id == PROP_TEXT_ALIGN) textAlign = property.U32();
    if (const uint32_t index = property.id - PROP_LIST_ORIENTATION; index < layoutParams_.size()) {
        layoutParams_[index] = property.I32();
    }
}

int32_t CControl::LayoutParam(uint32_t propertyId) const { return layoutParams_[propertyId - PROP_LIST_ORIENTATION]; }

LAYOUT_GAPS CControl::ScaledGaps() const {
    return {ScaleX(LayoutParam(PROP_LAYOUT_LEFT)), ScaleY(LayoutParam(PROP_LAYOUT_TOP)),
            ScaleX(LayoutParam(PROP_LAYOUT_PARAM)), ScaleY(LayoutParam(PROP_LAYOUT_SPACING))};
}

void CControl::SetImage(DISPLAY_STATE look, const EFI_GUID& guid, uint16_t id) {
    PICTURE_SOURCE& picture = pictures[look];
    if (id == 0) {
        picture.file = guid;
    } else {
        picture.set = guid;
        picture.id = id;
    }
}

void CControl::BindValue(ValueBytes value, uint32_t /*option*/) { value_ = std::move(value); }

void CControl::SetState(uint32_t state) {
    state_ = state;
    view_->SetVisible(state != CONTROL_STATE_HIDDEN);
    view_->SetEnabled(state == CONTROL_STATE_NORMAL);
}

void CControl::SetStateAndRefresh(uint32_t state) {
    CControl::SetState(state);
    if (state != CONTROL_STATE_HIDDEN) Refresh();
}

void CControl::RegisterFocus() {
    if (view_->GetFocusable()) CEventManager::Instance().RegisterFocusable(view_, state_ == CONTROL_STATE_NORMAL);
}

DISPLAY_STATE CControl::GetDisplayState() const {
    if (state_ == CONTROL_STATE_DISABLED) return LOOK_DISABLED;
    if (hovered_) return focused_ ? LOOK_FOCUS_HOVER : LOOK_HOVERED;
    return focused_ ? LOOK_FOCUSED : LOOK_NORMAL;
}

void CControl::Refresh() {
    const DISPLAY_STATE look = GetDisplayState();
    const bool frameChanged = TakeColor(frameColor, frameColors[look]);
    const bool fillChanged = TakeColor(fillColor, fillColors[look]);
    if (frameChanged || fillChanged) view_->Invalidate();
}

bool CControl::CanReport() const { return callback_ && HasActionCode() && view_->GetFocusable(); }

void CControl::Report(uint32_t code, void* value) {
    if (CanReport()) ReportAlways(code, value);
}

void CControl::ReportAlways(uint32_t code, void* value) {
    if (!callback_) return;
    const Ref<CView> hold(view_);
    CONTROL_EVENT event{code};
    callback_(actionCode_, &event, value);
}

void CControl::ShowCursor(uint16_t pictureId) const {
    CView* cursor = CCompositor::Instance().cursorView;
    if (cursor && CanReport()) cursor->SetImageFromSet(DEFAULT_IMAGE_SET_GUID, pictureId);
}

void CControl::OnPointerEnter(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/, CView* /*hit*/) {
    if (std::exchange(hovered_, true)) return;
    view_->NotifyParent(NOTIFY_CHILD_HOVERED);
    ShowCursor(PICTURE_CURSOR_HAND);
}

void CControl::OnPointerLeave(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/, CView* /*hit*/) {
    hovered_ = false;
    view_->NotifyParent(NOTIFY_CHILD_UNHOVERED);
    ShowCursor(PICTURE_CURSOR_ARROW);
}

void CControl::OnFocus() {
    focused_ = true;
    FocusChainView = view_;
    view_->NotifyParent(NOTIFY_CHILD_FOCUSED);
}

void CControl::OnBlur() {
    focused_ = false;
    view_->NotifyParent(NOTIFY_CHILD_BLURRED);
}

bool CControl::OnKeyAction(uint32_t action) {
    const std::optional<NOTIFICATION> notification = NotificationOfKey(action);
    if (notification) view_->NotifyParent(*notification);
    return notification.has_value();
}

void CControl::OnNotify(uint32_t code) {
    if (code == NOTIFY_ENSURE_VISIBLE || code == NOTIFY_CHILD_FOCUSED || code == NOTIFY_CHILD_BLURRED) {
        view_->NotifyParent(code);
    }
}

void CControl::OnActiveLeafChanged() { selected_ = view_->GetIsActiveLeaf(); }

char16_t CControl::GetKeyChar() { return CEventManager::Instance().currentKey.character; }

uint16_t CControl::GetKeyScan() { return CEventManager::Instance().currentKey.scanCode; }

const KEY_RECORD* CControl::GetKeyData(bool extended) {
    const CEventManager& events = CEventManager::Instance();
    return extended && !events.HasKeyCodeInput() ? nullptr : &events.currentKey;
}

CView* CControl::NavigateFocus(uint8_t target) { return CEventManager::Instance().Navigate(target); }

void CControl::AnimateAlignChild(CView* content, CView* child, CView* viewport, int32_t margin, uint32_t axis,
                                 uint32_t edge) {
    const int32_t distance = DistanceToEdge(*child, *viewport, margin, axis, edge);
    positionAnimation_.Start(content, content->GetX() + (axis == AXIS_VERTICAL ? 0 : distance),
                             content->GetY() + (axis == AXIS_VERTICAL ? distance : 0));
}

void CControl::AlignChild(CView* content, CView* child, CView* viewport, int32_t margin, uint32_t edge) {
    ScrollBy(content, DistanceToEdge(*child, *viewport, margin, AXIS_VERTICAL, edge));
}

void CControl::AnimateScrollBy(CView* content, int32_t distance) {
    positionAnimation_.Start(content, content->GetX(), content->GetY() + distance);
}

void CControl::ScrollBy(CView* content, int32_t distance) {
    positionAnimation_.Stop();
    content->SetY(content->GetY() + distance);
}

void CControl::PositionAnimation::Start(CView* view, int32_t endX, int32_t endY) {
    view_ = view;
    startX_ = view->GetX();
    startY_ = view->GetY();
    endX_ = endX;
    endY_ = endY;
    animation_.Start();
}

void CControl::PositionAnimation::OnAnimationStep(uint32_t /*id*/, double progress) {
    // Most steps move it by less than a pixel, and each move repaints all of it.
    const auto x = Interpolate(startX_, endX_, progress);
    const auto y = Interpolate(startY_, endY_, progress);
    if (x != view_->GetX()) view_->SetX(x);
    if (y != view_->GetY()) view_->SetY(y);
}

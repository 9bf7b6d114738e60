#include "gui/toolkit/containers/tree_node_container.h"

#include <algorithm>

#include "engine/boot/key_actions.h"
#include "gui/toolkit/containers/vertical_list_container.h"
#include "gui/toolkit/view_updates.h"
#include "platform/graphics/canvas.h"

namespace {

constexpr int32_t kActionMargin = 5;
constexpr uint32_t kFocusHighlight = 0x55FFFFFF;
constexpr uint32_t kHoverHighlight = 0x33FFFFFF;

// It grows with the screen, as the caption's font does.
int32_t HeaderHeight() { return ScaleY(23); }

void ShowItem(CView* item, bool shown) {
    item->SetHitTestable(shown);
    item->SetLayoutExempt(!shown);
    UpdateVisible(item, shown);
}

}  // namespace

CTreeNodeContainer::CTreeNodeContainer(CView* parent) : CContainer(parent), panel_(new CView(innerView_)) {
    constexpr int32_t kCaptionSize = 20;
    SetOwner(&kTag);
    panel_->SetLayout(layout_.get());
    caption_ = CreateController<CTextView>(panel_);
    caption_->fontSize = ScaleY(kCaptionSize);
    caption_->verticalAlign = TEXT_VALIGN_CENTER;
    caption_->multiLine = caption_->breakAtWords = false;
    caption_->GetView()->SetForeColor(0xFFFFFFFF);
    caption_->GetView()->SetAutoSizeWidth(true);
    caption_->GetView()->SetHeight(HeaderHeight());
}

void CTreeNodeContainer::SetProperties(PropertyList properties) {
    CControl::SetProperties(properties);
    for (const PROPERTY_NODE& property : properties) ApplyOwnProperty(property);
    caption_->font = font;
    if (fontSize != 0) caption_->fontSize = static_cast<int32_t>(fontSize);
    caption_->GetView()->Invalidate();
    layout_->gaps = ScaledGaps();
    layout_->Layout(panel_);
    FollowContentHeight(panel_);
}

void CTreeNodeContainer::ApplyOwnProperty(const PROPERTY_NODE& property) {
    CView* caption = caption_->GetView();
    switch (property.id) {
    case PROP_TEXT_ALIGN: caption->SetHAlign(property.U8()); break;
    case PROP_TEXT_VALIGN: caption->SetVAlign(property.U8()); break;
    case PROP_AUTO_SIZE: caption->SetAutoSize(property.Flag()); break;
    case PROP_TEXT_X: caption->SetX(property.I32()); break;
    case PROP_EXPANDABLE: expandable_ = property.Flag(); break;
    case PROP_EXPANDED_ICON: expandedIcon_ = property.U16(); break;
    case PROP_COLLAPSED_ICON: collapsedIcon_ = property.U16(); break;
    case PROP_ACTION_ICON: actionIcon_ = property.U16(); break;
    case PROP_ACTION_HOVER_ICON: actionHoverIcon_ = property.U16(); break;
    }
}

void CTreeNodeContainer::BindValue(ValueBytes value, uint32_t option) {
    CControl::BindValue(std::move(value), option);
    if (value_.empty()) return;
    std::u16string text;
    if (FormatValue(value_, text, valueType_, record_.displayFlags)) caption_->SetText(text);
}

void CTreeNodeContainer::SetState(uint32_t state) {
    CControl::SetState(state);
    suppressed_ = state != CONTROL_STATE_NORMAL;
    ShowItem(view_, !suppressed_ && !EnclosingContainer<CTreeNodeContainer>(view_));
    expanded_ = false;
}

// The width comes from the parent, so that nested nodes all end at the same right edge.
void CTreeNodeContainer::OnWidthChanged() {
    UpdateWidth(innerView_, view_->GetParent()->GetWidth() - CTreeLayout::Indent());
    UpdateWidth(panel_, innerView_->GetWidth());
}

void CTreeNodeContainer::OnHeightChanged() { FitHeightToContent(panel_, layout_->ContentHeight()); }

void CTreeNodeContainer::SetExpanded(bool expanded) {
    for (CView* item : layout_->Items().subspan(1)) {
        const CTreeNodeContainer* node = ContainerOf<CTreeNodeContainer>(item);
        if (!node || !node->suppressed_) ShowItem(item, expanded);
    }
    expanded_ = expanded;
    view_->Invalidate();
}

bool CTreeNodeContainer::DrawsContent() const { return expandable_ || focused_ || hovered_ || CWidget::DrawsContent(); }

void CTreeNodeContainer::Draw(SkCanvas& canvas) {
    CWidget::Draw(canvas);
    if (focused_ || hovered_) {
        SkPaint highlight;
        highlight.setColor(focused_ ? kFocusHighlight : kHoverHighlight);
        canvas.drawRect(SkRect::MakeWH(innerView_->GetWidth(), HeaderHeight()), highlight);
    }
    if (hovered_ && actionIcon_ != 0 && actionHoverIcon_ != 0) {
        DrawIcon(canvas, overAction_ ? actionHoverIcon_ : actionIcon_, true);
    }
    if (expandable_) DrawIcon(canvas, expanded_ ? expandedIcon_ : collapsedIcon_, false);
}

void CTreeNodeContainer::DrawIcon(SkCanvas& canvas, uint16_t id, bool atRightEnd) const {
    const SkBitmap* icon = LoadPicture({id, pictures[LOOK_NORMAL].set});
    if (!icon) return;
    const int32_t left = atRightEnd ? innerView_->GetWidth() - ScaleX(kActionMargin) - icon->width() : 0;
    canvas.drawBitmap(*icon, static_cast<float>(left), static_cast<float>(HeaderHeight() / 2 - icon->height() / 2));
}

void CTreeNodeContainer::OnClick(int32_t x, int32_t y, uint32_t /*flags*/, CView* /*hit*/) {
    const int32_t width = innerView_->GetWidth();
    if (x <= CTreeLayout::Indent()) {
        if (expandable_) SetExpanded(!expanded_);
    } else if (x > width - HeaderHeight() && x <= width && y >= 1 && y <= HeaderHeight()) {
        ReportAction(TREE_NODE_ACT);
    } else if (y <= HeaderHeight()) {
        ReportAction(TREE_NODE_HELP);
    }
}

void CTreeNodeContainer::ReportAction(TREE_NODE_COMMAND command) {
    uint32_t value = command;
    Report(CONTROL_EVENT_ACTIVATED, &value);
}

void CTreeNodeContainer::OnPointerEnter(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    constexpr int32_t kActionWidth = 10, kActionTop = 7, kActionBottom = 21;
    if (suppressed_) return;
    // The header and its icons grow with the screen.
    const int32_t right = innerView_->GetWidth() - ScaleX(kActionMargin);
    const bool over =
        x > right - ScaleX(kActionWidth) && x <= right && y >= ScaleY(kActionTop) && y <= ScaleY(kActionBottom);
    if (std::exchange(overAction_, over) == over && hovered_) return;
    CControl::OnPointerEnter(x, y, flags, hit);
    view_->Invalidate();
}

void CTreeNodeContainer::OnPointerLeave(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    if (suppressed_) return;
    overAction_ = false;
    CControl::OnPointerLeave(x, y, flags, hit);
    view_->Invalidate();
}

void CTreeNodeContainer::OnFocus() {
    CControl::OnFocus();
    ScrollHeaderIntoSight();
    view_->Invalidate();
}

void CTreeNodeContainer::OnBlur() {
    CControl::OnBlur();
    view_->Invalidate();
}

void CTreeNodeContainer::ScrollHeaderIntoSight() {
    auto* list = EnclosingContainer<CVerticalListContainer>(view_);
    if (!list) return;
    const CView* window = list->GetInnerView();
    const int32_t top = window->LocalYOf(view_);
    const int32_t wanted = std::max(std::min(top, window->GetHeight() - HeaderHeight()), 0);
    CView* listPanel = list->GetChildHost();
    UpdateY(listPanel, listPanel->GetY() + wanted - top);
}

bool CTreeNodeContainer::OnKeyAction(uint32_t action) {
    switch (action) {
    case KEY_ACTION_LEFT:
    case KEY_ACTION_RIGHT:
        if (!expandable_) return CControl::OnKeyAction(action);
        SetExpanded(action == KEY_ACTION_RIGHT);
        break;
    case KEY_ACTION_UP: FocusNeighbour(kBackward); break;
    case KEY_ACTION_DOWN: FocusNeighbour(kForward); break;
    case KEY_ACTION_PAGE_UP: ScrollPage(kBackward); break;
    case KEY_ACTION_PAGE_DOWN: ScrollPage(kForward); break;
    case KEY_ACTION_TAB: view_->NotifyParent(NOTIFY_KEY_TAB); break;
    case KEY_ACTION_ENTER: ReportAction(TREE_NODE_ACT); break;
    case KEY_ACTION_SPACE: ReportAction(TREE_NODE_HELP); break;
    default: return false;
    }
    return true;
}

// Each node scrolls itself into sight as it gets the focus: walk on until the list has moved by a page.
void CTreeNodeContainer::ScrollPage(Direction direction) {
    const auto* list = EnclosingContainer<CVerticalListContainer>(view_);
    if (!list) return;
    const int32_t roomAfterPage = std::max(list->RoomToScroll(direction) - list->GetInnerView()->GetHeight(), 0);
    const CTreeNodeContainer* node = this;
    while (node && list->RoomToScroll(direction) > roomAfterPage) {
        node = node->FocusNeighbour(direction);
        CUpdateQueue::Instance().Process();
    }
}

CTreeNodeContainer* CTreeNodeContainer::FindNode(CView* start, Direction direction) {
    for (CView* view = start; view; view = direction == kForward ? view->GetNextSibling() : view->GetPrevSibling()) {
        auto* node = ContainerOf<CTreeNodeContainer>(view);
        if (node && !node->suppressed_ && view->IsVisible() && view->GetHeight() != 0) return node;
    }
    return nullptr;
}

CTreeNodeContainer* CTreeNodeContainer::FindChildNode(Direction direction) const {
    if (!expandable_ || !expanded_) return nullptr;
    return FindNode(direction == kForward ? panel_->GetFirstChild() : panel_->GetLastChild(), direction);
}

CTreeNodeContainer* CTreeNodeContainer::PreviousNode() const {
    CTreeNodeContainer* node = FindNode(view_->GetPrevSibling(), kBackward);
    if (!node) return EnclosingContainer<CTreeNodeContainer>(view_);
    while (CTreeNodeContainer* last = node->FindChildNode(kBackward)) node = last;
    return node;
}

CTreeNodeContainer* CTreeNodeContainer::NextNode() const {
    if (CTreeNodeContainer* first = FindChildNode(kForward)) return first;
    for (const CTreeNodeContainer* node = this; node; node = EnclosingContainer<CTreeNodeContainer>(node->view_)) {
        if (CTreeNodeContainer* next = FindNode(node->view_->GetNextSibling(), kForward)) return next;
    }
    return nullptr;
}

CTreeNodeContainer* CTreeNodeContainer::FocusNeighbour(Direction direction) const {
    CTreeNodeContainer* node = direction == kForward ? NextNode() : PreviousNode();
    if (node) Focus(node->view_);
    return node;
}

void CTreeNodeContainer::OnNotify(uint32_t code) {
    switch (code) {
    case NOTIFY_ITEM_ORDER: RestoreOwnOrder(); break;
    case NOTIFY_KEY_UP:
    case NOTIFY_KEY_DOWN: OnKeyAction(KeyActionOf(code)); break;
    case NOTIFY_ENSURE_VISIBLE:
    case NOTIFY_KEY_TAB: view_->NotifyParent(code); break;
    case NOTIFY_COLLAPSE_ALL:
    case NOTIFY_EXPAND_ALL: OnExpandAll(code == NOTIFY_EXPAND_ALL); break;
    case NOTIFY_CHILD_FOCUSED: PassFocusUp(); break;
    }
}

// The first node becomes the list's active one, as the node that was may be about to vanish.
void CTreeNodeContainer::OnExpandAll(bool expanded) {
    if (auto* list = EnclosingContainer<CVerticalListContainer>(view_)) {
        const CView* first = list->GetChildHost()->GetFirstChild();
        while (first && !first->IsVisible()) first = first->GetNextSibling();
        if (first == view_) view_->OnFocus();
    }
    SetExpanded(expanded);
}

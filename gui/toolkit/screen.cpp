#include "gui/toolkit/screen.h"

#include "gui/toolkit/application.h"
#include "gui/toolkit/compositor.h"
#include "gui/toolkit/pointer_dispatcher.h"
#include "gui/toolkit/text_view.h"
#include "platform/uefi/private/image_resource.h"
#include "platform/uefi/private/picture_ids.h"

namespace {

constexpr int32_t kTooltipFontSize = 12;
constexpr int32_t kTooltipTextWidth = 300;
constexpr int32_t kTooltipFirstSize = 100;
constexpr int32_t kTooltipPadding = 3;
constexpr int32_t kIconSize = 32;

}  // namespace

CTooltip::CTooltip(CView* parent) : CViewController(parent), textView_(CreateController<CTextView>(view_)) {
    view_->SetAutoSizeHeight(true);
    textView_->fontSize = ScaleY(kTooltipFontSize);
    textView_->verticalAlign = TEXT_VALIGN_CENTER;
    CView* text = textView_->GetView();
    text->SetForeColor(0xFF000000);
    text->SetAutoSizeHeight(true);
    text->SetWidth(kTooltipTextWidth);
    text->SetX(kTooltipPadding);
    text->SetY(kTooltipPadding);

    view_->SetWidth(kTooltipFirstSize);
    view_->SetHeight(kTooltipFirstSize);
    view_->SetBackColor(0xFFFFFFFF);
    view_->SetVisible(false);
}

void CTooltip::SetText(std::u16string_view text) {
    textView_->SetText(text);
    CView* inner = textView_->GetView();
    view_->SetWidth(inner->GetWidth() + 2 * kTooltipPadding);
    view_->SetHeight(inner->GetHeight() + 2 * kTooltipPadding);
    inner->Invalidate();
}

void CTooltip::OnXChanged() { textView_->GetView()->SetX(kTooltipPadding); }

void CTooltip::OnYChanged() { textView_->GetView()->SetY(kTooltipPadding); }

void CTooltip::OnWidthChanged() { textView_->GetView()->SetWidth(view_->GetWidth() - 2 * kTooltipPadding); }

CIcon::CIcon(CView* parent) : CViewController(parent) {
    view_->SetWidth(kIconSize);
    view_->SetHeight(kIconSize);
    view_->SetShowImage(true);
    view_->SetImageFromSet(DEFAULT_IMAGE_SET_GUID, PICTURE_CURSOR_ARROW);
}

CScreen& CScreen::Instance() {
    static CScreen* instance = [] {
        auto* screen = new CScreen;
        screen->Release();
        return screen;
    }();
    return *instance;
}

bool CScreen::Open(uint32_t screenWidth, uint32_t screenHeight) {
    Close();
    width = screenWidth;
    height = screenHeight;
    const auto fillScreen = [&](CView* view) {
        view->SetWidth(static_cast<int32_t>(width));
        view->SetHeight(static_cast<int32_t>(height));
        return view;
    };
    rootView = fillScreen(new CView);
    CCompositor& compositor = CCompositor::Instance();
    if (!compositor.SetRootView(rootView)) {
        Close();
        return false;
    }

    fillScreen(new CView(rootView))->SetController(this);
    tooltip = CreateController<CTooltip>(rootView);
    cursor = CreateController<CIcon>(rootView);
    compositor.tooltipView = tooltip->GetView();
    compositor.cursorView = cursor->GetView();
    compositor.cursorView->SetX(static_cast<int32_t>(width / 2));
    compositor.cursorView->SetY(static_cast<int32_t>(height / 2));
    CPointerDispatcher::Instance().SetInputRoot(view_);
    return true;
}

void CScreen::Close() {
    // The screen outlives its views, so the page layer must not release it.
    if (view_) std::exchange(view_, nullptr)->SetController(nullptr);
    if (rootView) std::exchange(rootView, nullptr)->Release();
    tooltip = nullptr;
    cursor = nullptr;
}

#include "gui/setup/items/tooltip.h"

#include <algorithm>

#include "gui/toolkit/application.h"
#include "gui/toolkit/event_manager.h"
#include "gui/toolkit/screen.h"
#include "gui/toolkit/view.h"

namespace {

constexpr int32_t kTooltipWidth = 115;
constexpr int32_t kCursorHeight = 32;
constexpr int32_t kScreenMargin = 10;

CView* PrepareTooltip(std::u16string_view text) {
    CScreen& screen = CScreen::Instance();
    CView* view = screen.tooltip->GetView();
    view->SetWidth(ScaleX(kTooltipWidth));
    screen.tooltip->SetText(text);
    return view;
}

void Raise(CView* view) {
    view->SetVisible(true);
    view->BringToFront();
    CScreen::Instance().cursor->GetView()->BringToFront();
}

}  // namespace

void ShowTooltip(std::u16string_view text) {
    const CEventManager& events = CEventManager::Instance();
    CView* view = PrepareTooltip(text);
    view->SetX(std::min(events.pointerX, static_cast<int32_t>(gScreenWidth) - view->GetWidth() - kScreenMargin));
    view->SetY(std::min(events.pointerY + kCursorHeight, static_cast<int32_t>(gScreenHeight) - view->GetHeight()));
    Raise(view);
}

void ShowTooltipWhereItFits(std::u16string_view text) {
    const CEventManager& events = CEventManager::Instance();
    CView* view = PrepareTooltip(text);
    const int32_t y = events.pointerY + kCursorHeight;
    if (events.pointerX + view->GetWidth() > static_cast<int32_t>(gScreenWidth) ||
        y + view->GetHeight() > static_cast<int32_t>(gScreenHeight)) {
        return HideTooltip();
    }
    view->SetX(events.pointerX);
    view->SetY(y);
    Raise(view);
}

void HideTooltip() {
    CView* view = CScreen::Instance().tooltip->GetView();
    if (view->IsVisible()) view->SetVisible(false);
}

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

}  // namespace

void ShowTooltip(std::u16string_view text) {
    const CEventManager& events = CEventManager::Instance();
    CScreen& screen = CScreen::Instance();
    CView* view = screen.tooltip->GetView();
    view->SetWidth(ScaleX(kTooltipWidth));
    screen.tooltip->SetText(text);
    view->SetX(std::min(events.pointerX, static_cast<int32_t>(gScreenWidth) - view->GetWidth() - kScreenMargin));
    view->SetY(std::min(events.pointerY + kCursorHeight, static_cast<int32_t>(gScreenHeight) - view->GetHeight()));
    view->SetVisible(true);
    view->BringToFront();
    screen.cursor->GetView()->BringToFront();
}

void HideTooltip() {
    CView* view = CScreen::Instance().tooltip->GetView();
    if (view->IsVisible()) view->SetVisible(false);
}

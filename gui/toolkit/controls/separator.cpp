#include "gui/toolkit/controls/separator.h"

#include "gui/toolkit/separator_painter.h"
#include "gui/toolkit/view_updates.h"

namespace {

constexpr int32_t kThickness = 2;
constexpr uint32_t kDefaultColor = 0xFFFFFFFF;

}  // namespace

CSeparator::CSeparator(CView* parent)
    : CControl(parent), line_(CreateController<CSeparatorPainter>(innerView_)->GetView()) {
    textColors[LOOK_NORMAL] = kDefaultColor;
    line_->SetHeight(kThickness);
}

void CSeparator::OnWidthChanged() {
    CControl::OnWidthChanged();
    UpdateWidth(line_, innerView_->GetWidth());
}

void CSeparator::OnHeightChanged() {
    CControl::OnHeightChanged();
    UpdateY(line_, innerView_->GetHeight() / 2);
}

void CSeparator::SetProperties(PropertyList properties) {
    CControl::SetProperties(properties);
    line_->SetForeColor(textColors[LOOK_NORMAL] != 0 ? textColors[LOOK_NORMAL] : kDefaultColor);
}

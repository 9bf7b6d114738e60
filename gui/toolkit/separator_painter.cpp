#include "gui/toolkit/separator_painter.h"

#include "platform/graphics/canvas.h"

void CSeparatorPainter::Draw(SkCanvas& canvas) {
    SkPaint paint;
    paint.setColor(view_->GetForeColor());
    paint.setStrokeWidth(static_cast<float>(view_->GetHeight()));
    const auto middle = static_cast<float>(view_->GetHeight() / 2);
    canvas.drawLine(0, middle, static_cast<float>(view_->GetWidth()), middle, paint);
}

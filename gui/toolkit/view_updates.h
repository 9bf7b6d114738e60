// Changes to a view that are skipped when they change nothing. The view's own setters repaint and lay out even then,
// which is slow, and from inside a listener never ends.
#pragma once

#include "gui/toolkit/control.h"

void UpdateX(CView* view, int32_t x);
void UpdateY(CView* view, int32_t y);
void UpdateWidth(CView* view, int32_t width);
void UpdateHeight(CView* view, int32_t height);
void UpdatePosition(CView* view, int32_t x, int32_t y);
void UpdateSize(CView* view, int32_t width, int32_t height);
void UpdateVisible(CView* view, bool visible);

// A view that sizes that dimension itself keeps it.
void OfferWidth(CView* view, int32_t width);
void OfferHeight(CView* view, int32_t height);

// A colour of 0 keeps the current one.
void ApplyForeColor(CView* view, uint32_t color);
void ApplyBackColor(CView* view, uint32_t color);
// A colour of 0 removes the background.
void UpdateBackColor(CView* view, uint32_t color);

// A firmware file comes before a picture of a set. Null without a picture.
const SkBitmap* LoadPicture(const PICTURE_SOURCE& picture);
// False, with the view left as it is, when there is no picture.
bool ShowPicture(CView* view, const PICTURE_SOURCE& picture);
void HidePicture(CView* view);

#include "gui/toolkit/view_updates.h"

#include "gui/toolkit/image_cache.h"

namespace {

const EFI_GUID& GuidOf(const PICTURE_SOURCE& picture) { return picture.file ? *picture.file : picture.set; }
uint16_t IdOf(const PICTURE_SOURCE& picture) { return picture.file ? 0 : picture.id; }

}  // namespace

void UpdateX(CView* view, int32_t x) {
    if (view->GetX() != x) view->SetX(x);
}

void UpdateY(CView* view, int32_t y) {
    if (view->GetY() != y) view->SetY(y);
}

void UpdateWidth(CView* view, int32_t width) {
    if (view->GetWidth() != width) view->SetWidth(width);
}

void UpdateHeight(CView* view, int32_t height) {
    if (view->GetHeight() != height) view->SetHeight(height);
}

void UpdatePosition(CView* view, int32_t x, int32_t y) {
    UpdateX(view, x);
    UpdateY(view, y);
}

void UpdateSize(CView* view, int32_t width, int32_t height) {
    UpdateWidth(view, width);
    UpdateHeight(view, height);
}

void UpdateVisible(CView* view, bool visible) {
    if (view->IsVisible() != visible) view->SetVisible(visible);
}

void OfferWidth(CView* view, int32_t width) {
    if (!view->GetAutoSizeWidth()) UpdateWidth(view, width);
}

void OfferHeight(CView* view, int32_t height) {
    if (!view->GetAutoSizeHeight()) UpdateHeight(view, height);
}

void ApplyForeColor(CView* view, uint32_t color) {
    if (color != 0 && color != view->GetForeColor()) view->SetForeColor(color);
}

void ApplyBackColor(CView* view, uint32_t color) {
    if (color != 0) UpdateBackColor(view, color);
}

void UpdateBackColor(CView* view, uint32_t color) {
    if (color != view->GetBackColor()) view->SetBackColor(color);
}

const SkBitmap* LoadPicture(const PICTURE_SOURCE& picture) {
    return picture.IsPresent() ? CImageCache::Instance().GetFromSet(GuidOf(picture), IdOf(picture)) : nullptr;
}

bool ShowPicture(CView* view, const PICTURE_SOURCE& picture) {
    if (!picture.IsPresent()) return false;
    if (!view->GetShowImage()) view->SetShowImage(true);
    if (!view->ShowsImageFromSet(GuidOf(picture), IdOf(picture))) view->SetImageFromSet(GuidOf(picture), IdOf(picture));
    return true;
}

void HidePicture(CView* view) {
    if (view->GetShowImage()) view->SetShowImage(false);
}

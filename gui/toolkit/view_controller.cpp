/*
 * Passes a pointer event that a controller does not override to the parent of its view, with
 * coordinates, flags and hit view unchanged. If the parent view finds a controller for it, that
 * one's default passes it on again, so the event climbs until an override keeps it or no receiver
 * is left.
 */
#include "gui/toolkit/view_controller.h"

CViewController::CViewController(CView* parent) : CViewController() {
    (new CView(parent))->SetController(this);
    // SetController above is what fills view_, so the parent can only be told after it.
    if (parent) parent->ChildAdded(view_);
}

void CViewController::OnPointerDown(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    if (CView* parent = view_->GetParent()) parent->OnPointerDown(x, y, flags, hit);
}

void CViewController::OnPointerUp(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    if (CView* parent = view_->GetParent()) parent->OnPointerUp(x, y, flags, hit);
}

void CViewController::OnPointerUpOutside(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    if (CView* parent = view_->GetParent()) parent->OnPointerUpOutside(x, y, flags, hit);
}

void CViewController::OnClick(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    if (CView* parent = view_->GetParent()) parent->OnClick(x, y, flags, hit);
}

void CViewController::OnThirdButton(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    if (CView* parent = view_->GetParent()) parent->OnThirdButton(x, y, flags, hit);
}

void CViewController::OnPointerEnter(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    if (CView* parent = view_->GetParent()) parent->OnPointerEnter(x, y, flags, hit);
}

void CViewController::OnPointerLeave(int32_t x, int32_t y, uint32_t flags, CView* hit) {
    if (CView* parent = view_->GetParent()) parent->OnPointerLeave(x, y, flags, hit);
}

// CViewController: the half of a screen element that draws its view's content and handles its events.
#pragma once

#include <cstdint>

#include "gui/toolkit/notifications.h"
#include "gui/toolkit/view.h"

class CControl;
class CWidget;

// Starts with two references, its view's and its creator's: see CreateController. A view destroys its children before
// it releases its controller, so a destructor must not touch them.
class CViewController : public CRefCounted {
public:
    CView* GetView() const { return view_; }

    // The owner is a class tag, compared by address.
    bool IsOwner(const void* tag) const { return owner_ && owner_ == tag; }
    void SetOwner(const void* tag) { owner_ = tag; }
    const void* GetOwner() const { return owner_; }
    virtual CTextView* AsTextView() { return nullptr; }
    virtual CWidget* AsWidget() { return nullptr; }
    virtual CControl* AsControl() { return nullptr; }

    // Paints the view's surface. Not called while DrawsContent is false, which spares the view its pixels.
    virtual void Draw(SkCanvas& /*canvas*/) {}
    virtual bool DrawsContent() const { return true; }

    // Coordinates are relative to the view that got the event first. All but OnDrag bubble to the parent view.
    virtual void OnPointerDown(int32_t x, int32_t y, uint32_t flags, CView* hit);
    virtual void OnPointerUp(int32_t x, int32_t y, uint32_t flags, CView* hit);
    virtual void OnPointerUpOutside(int32_t x, int32_t y, uint32_t flags, CView* hit);
    virtual void OnClick(int32_t x, int32_t y, uint32_t flags, CView* hit);
    virtual void OnThirdButton(int32_t x, int32_t y, uint32_t flags, CView* hit);
    virtual void OnPointerEnter(int32_t x, int32_t y, uint32_t flags, CView* hit);
    virtual void OnPointerLeave(int32_t x, int32_t y, uint32_t flags, CView* hit);
    virtual void OnDrag(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/, CView* /*hit*/) {}

    // True when the key action was consumed.
    virtual bool OnKeyAction(uint32_t /*action*/) { return false; }
    virtual void OnFocus() {}
    virtual void OnBlur() {}
    virtual void OnXChanged() {}
    virtual void OnYChanged() {}
    virtual void OnWidthChanged() {}
    virtual void OnHeightChanged() {}
    virtual void OnTimer(uint32_t /*value*/) {}
    virtual void OnNotify(uint32_t /*code*/) {}
    virtual void OnActiveLeafChanged() {}

protected:
    // Without a view yet: CView::SetController gives it one.
    CViewController() : CRefCounted(kFirstReferences) {}
    // Makes a view under the parent, which may be null, and controls it. The layout of the parent is told.
    explicit CViewController(CView* parent);

    CView* view_ = nullptr;

private:
    friend class CView;
    static constexpr int32_t kFirstReferences = 2;
    const void* owner_ = nullptr;
};

// Constructs a controller and drops the creator's reference, so that it lives as long as its view.
template <typename T, typename... Args>
T* CreateController(Args&&... args) {
    T* controller = new T(std::forward<Args>(args)...);
    controller->Release();
    return controller;
}

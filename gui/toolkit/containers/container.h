// The base of the controls that hold other controls and move the focus among them.
#pragma once

#include "gui/toolkit/control.h"
#include "gui/toolkit/properties.h"

// The address of a container class's tag identifies its objects: see CViewController::IsOwner.
struct CLASS_TAG {
    const char16_t* name;
};

// The container of that class which controls the view, or null.
template <typename T>
T* ContainerOf(const CView* view) {
    CViewController* controller = view ? view->GetController() : nullptr;
    return controller && controller->IsOwner(&T::kTag) ? static_cast<T*>(controller) : nullptr;
}

// The nearest one above the view, or null.
template <typename T>
T* EnclosingContainer(const CView* view) {
    for (const CView* ancestor = view->GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        if (T* container = ContainerOf<T>(ancestor)) return container;
    }
    return nullptr;
}

class CContainer : public CControl {
protected:
    // The values are the edges that the directions lead to.
    using Direction = SCROLL_EDGE;
    static constexpr Direction kBackward = EDGE_START;
    static constexpr Direction kForward = EDGE_END;

    explicit CContainer(CView* parent) : CControl(parent) {}

    // False for null.
    static bool Focus(CView* view);
    // The key action that a notification stands for, or KEY_ACTION_NONE.
    static uint32_t KeyActionOf(uint32_t notification);
    // Left and Up go backward, Right and Down forward.
    static std::optional<Direction> DirectionOf(uint32_t action);

    // The nearest focusable view beyond the active child. Null without an active child.
    CView* FindBeyondActiveChild(Direction direction) const;
    // The first focusable view that a search in that direction meets among all the children of the host.
    CView* FindFromFarEnd(Direction direction);
    // Makes the child that reported the focus the active one, and reports this container in its place.
    void PassFocusUp();
    // Puts this container back among its siblings, after a drop-down inside it has brought it to the front.
    void RestoreOwnOrder();

    // For the size handlers: the inner view follows the container, and the panel follows the inner view.
    void FillWidthWith(CView* panel);
    void FillHeightWith(CView* panel);
    // The same, except that a panel that sizes its own height gives that of its content to the inner view.
    void FitHeightToContent(CView* panel, int32_t contentHeight);
    // Lets the panel size its height when the container is to size its own.
    void FollowContentHeight(CView* panel);

private:
    std::optional<int32_t> fittedHeight_;
};

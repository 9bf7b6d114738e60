#include "gui/toolkit/containers/animated_page_container.h"

void CAnimatedPageContainer::SetProperties(PropertyList properties) {
    CPageContainer::SetProperties(properties);
    for (const PROPERTY_NODE& property : properties) {
        if (property.id == PROP_TIMER_PERIOD) secondTimer_.Start(this, property.U8());
    }
}

void CAnimatedPageContainer::OnNotify(uint32_t code) {
    switch (code) {
    case NOTIFY_KEY_LEFT:
    case NOTIFY_KEY_UP: MoveFocus(kBackward, true); break;
    case NOTIFY_KEY_RIGHT:
    case NOTIFY_KEY_DOWN:
    case NOTIFY_KEY_TAB: MoveFocus(kForward, true); break;
    case NOTIFY_CHILD_FOCUSED:
        PassFocusUp();
        view_->UpdateActiveLeaf();
        break;
    }
}

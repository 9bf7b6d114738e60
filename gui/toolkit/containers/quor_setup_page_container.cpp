/*
 * Sends Left and Right to the first tab list among its children, and tells the owner which item
 * has the focus when that lies within a page. Tab goes to the parent, while Up and Down
 * notifications end here.
 */
#include "gui/toolkit/containers/quor_setup_page_container.h"

#include "gui/toolkit/containers/horizontal_list_container.h"

void CQuorSetupPageContainer::OnNotify(uint32_t code) {
    if (!view_->GetParent()) return;
    switch (code) {
    case NOTIFY_KEY_LEFT:
    case NOTIFY_KEY_RIGHT: return ChangeTab(KeyActionOf(code));
    case NOTIFY_KEY_TAB: return view_->NotifyParent(code);
    case NOTIFY_CHILD_FOCUSED:
        PassFocusUp();
        view_->UpdateActiveLeaf();
        return ReportCurrentItem();
    }
}

void CQuorSetupPageContainer::ChangeTab(uint32_t action) {
    // Tabs that do not wrap pass Left back up at their first item.
    if (changingTab_) return;
    const Ref<CView> keepAlive(view_);
    for (const CView* child = view_->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (auto* tabs = ContainerOf<CHorizontalListContainer>(child)) {
            changingTab_ = true;
            tabs->OnKeyAction(action);
            changingTab_ = false;
            return;
        }
    }
}

void CQuorSetupPageContainer::ReportCurrentItem() {
    const CView* leaf = view_->GetActiveChild();
    // With the focus on the tabs themselves, or in a page without an active child, nothing is
    // reported.
    if (!ContainerOf<CPageContainer>(leaf) || !leaf->GetActiveChild()) return;
    while (leaf->GetActiveChild()) leaf = leaf->GetActiveChild();
    if (const CControl* control = CControl::Of(leaf)) {
        // The action code itself travels in the pointer, which must not be dereferenced.
        ReportAlways(CONTROL_EVENT_CURRENT_ITEM, reinterpret_cast<void*>(control->GetActionCode()));
    }
}

// The area of the tabs and their forms: Left and Right change the tab, and the owner learns which item has the focus.
#pragma once

#include "gui/toolkit/containers/page_container.h"

class CQuorSetupPageContainer final : public CPageContainer {
public:
    static constexpr CLASS_TAG kTag{u"CQuorSetupPageContainer"};

    explicit CQuorSetupPageContainer(CView* parent) : CPageContainer(parent) { SetOwner(&kTag); }

    bool OnKeyAction(uint32_t /*action*/) override { return false; }
    void OnNotify(uint32_t code) override;

private:
    void ChangeTab(uint32_t action);
    void ReportCurrentItem();

    bool changingTab_ = false;
};

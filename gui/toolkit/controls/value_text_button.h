// A value text as wide as its parent that takes the focus and reports its activation.
#pragma once

#include "gui/toolkit/controls/value_text.h"

class CValueTextButton final : public CValueText {
public:
    explicit CValueTextButton(CView* parent);

    bool OnKeyAction(uint32_t action) override;
    void OnFocus() override { CReactiveControl::OnFocus(); }

private:
    void ReportActivated(uint32_t /*rowIndex*/) { Report(CONTROL_EVENT_ACTIVATED); }
};

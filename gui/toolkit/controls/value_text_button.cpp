#include "gui/toolkit/controls/value_text_button.h"

#include "engine/boot/key_actions.h"
#include "gui/toolkit/controls/click_action.h"

CValueTextButton::CValueTextButton(CView* parent) : CValueText(parent, parent->GetWidth()) {
    clickAction = MakeClickAction(this, &CValueTextButton::ReportActivated);
}

bool CValueTextButton::OnKeyAction(uint32_t action) { return action != KEY_ACTION_TAB && ActivateOnEnter(action); }

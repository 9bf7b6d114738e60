// A text that can be activated: a row of a list box.
#pragma once

#include "gui/toolkit/controls/text_item.h"

class CValueText : public CTextItem {
public:
    CValueText(CView* parent, int32_t width);

    void OnClick(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/, CView* /*hit*/) override { OnActivate(); }
    void OnActivate() override;
    // Only lights the text: the focus itself stays with the list.
    void OnFocus() override;
    void SetProperties(PropertyList properties) override;

    // For a row that is bound to another line: the pointer has not been over that one, and lights it when it moves.
    void ForgetHover() { hovered_ = false; }

    Ref<CClickAction> clickAction;  // invoked with the row index
    uint32_t rowIndex = 0;
};

// A one-of question or a check box: '+' and '-' step through its options, Enter lists them.
#pragma once

#include <memory>

#include "engine/core/questions.h"
#include "engine/textui/browser/controls/page_control.h"
#include "engine/textui/popups/list_box.h"

class UI_POPUP_SELECT_CONTROL : public PageControl {
public:
    size_t GetHeight(const FRAME_INFO& frame) override;
    EFI_STATUS Draw() override;
    EFI_STATUS HandleAction(UI_INPUT& input) override;
    // Closes the list.
    void CancelEditing() override;

protected:
    // Reads the options, which conditions may have changed, and finds the stored value among them.
    virtual void LoadOptions();
    virtual EFI_STATUS HandleOptionKey(KEY_ACTION action);
    virtual EFI_STATUS HandleListEvent(UI_INPUT& input);
    // The list was closed with Enter.
    virtual void ApplyOptionChoice(size_t index);
    void DrawContent() override;

    std::u16string OptionText(size_t index) const;
    std::u16string Bracketed(size_t index, size_t cells) const;
    void OpenList();

    OptionList options_;
    size_t current_ = 0;
    std::unique_ptr<UI_LIST_BOX> list_;

private:
    std::optional<size_t> FindOption(uint64_t value) const;
    bool IsOrderQuestion() const;
    void SelectOptionFromValue();
    void MoveOrderEntry(bool up) const;
};

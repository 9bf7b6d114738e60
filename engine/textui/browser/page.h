// One page of the text-mode browser: six frames, of which the main one holds the page's controls.
#pragma once

#include "engine/textui/browser/frame.h"

class UI_PAGE final : public UI_OBJECT {
public:
    explicit UI_PAGE(const PAGE_INFO& info);

    const PAGE_INFO& Header() const { return header_; }
    UI_FRAME& Frame(FRAME_KIND kind) const;
    bool IsModal() const { return (header_.flags & PAGE_FLAG_MODAL) != 0; }

    EFI_STATUS Draw() override;
    // Also applies the queued form-set changes, which replaces every page object: this one too.
    EFI_STATUS HandleAction(UI_INPUT& input) override;
    // Goes to the page that this one was reached from, unless its values are inconsistent.
    void GoBack();

private:
    EFI_STATUS Dispatch(UI_INPUT& input);
    EFI_STATUS HandleEscape();

    PAGE_INFO header_;
    std::vector<std::unique_ptr<UI_FRAME>> frames_;
};

// True while a control of the page has its list open or is being typed into.
bool PageHasActiveEdit(const UI_PAGE* page);
// Puts a string into one of the text frames. Id 0 changes nothing.
void SetFrameString(UI_PAGE& page, FRAME_KIND kind, EFI_HII_HANDLE handle, EFI_STRING_ID token);
void ShowFocusedHelp(UI_PAGE& page);
// Escape on the current page; on a top-level page it asks whether to exit without saving.
void LeavePage();

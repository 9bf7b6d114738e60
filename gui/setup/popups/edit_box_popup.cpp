#include "gui/setup/popups/edit_box_popup.h"

#include <algorithm>

#include "engine/core/graphical_setup.h"
#include "engine/core/hii_strings.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/string_printf.h"
#include "gui/setup/theme.h"
#include "platform/runtime/text.h"
#include "resources/string_ids.h"

namespace {

// The keys of the box's table.
enum : uint32_t {
    kRoot = 36864,
    kDimmer = 36865,
    kBand = 36866,
    kTitle = 36868,
    kPrompt = 36869,
    kField = 36870,
    kOk = 36871,
    kCancel = 36872,
};

GUI_PAGE gEditBoxPopup;
std::u16string gFetchedText;

void EditBoxPopupOk() { gEditBoxPopup[kField].view->OnKey(KEY_ACTION_ENTER); }

void BuildEditBoxPage(uint16_t maximumLength) {
    gEditBoxPopup.Build({
        {kRoot, kNoKey, Popup()},
        {kDimmer, kRoot, Dimmer()},
        {kBand, kRoot, Band(229, 400)},
        {kTitle, kRoot, Title(STR_EDIT_BOX_SHOWN_TITLE), {At(222, 239), Width(600)}},
        {kPrompt, kRoot, Text(STR_EDIT_BOX_SHOWN_PROMPT), {At(222, 275), Width(600)}},
        {kField, kRoot, TextField(maximumLength).OnActivate(EndModalPopup), {Box(222, 475, 522, 30), FontSize(16)}},
        {kOk, kRoot, Button(STR_OK, EditBoxPopupOk), At(470, 526)},
        {kCancel, kRoot, Button(STR_CANCEL, EndModalPopup), At(610, 526)},
    });
}

// The box shows strings of its own, written at every call: a driver's title must not stay there for a later caller
// that brings none, who gets the setup's own.
void StoreShownText(EFI_HII_HANDLE strings, EFI_STRING_ID id, EFI_STRING_ID ownText, EFI_STRING_ID shown) {
    if (!strings) {
        strings = gSetupHiiHandle;
        id = ownText;
    }
    if (EFI_ERROR(FetchHiiString(strings, id, gFetchedText))) gFetchedText.clear();
    SetStringPrintf(gSetupHiiHandle, shown, u"%s", gFetchedText);
}

}  // namespace

void RunEditBoxPopup(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID prompt, char16_t* buffer,
                     size_t length) {
    // Another driver may ask while the graphical setup is not on the screen.
    if (!buffer || length == 0 || !gCurrentPage) return;
    const auto maximumLength = static_cast<uint16_t>(std::min<size_t>(length - 1, UINT16_MAX));
    StoreShownText(strings, title, STR_EDIT_BOX_TITLE, STR_EDIT_BOX_SHOWN_TITLE);
    StoreShownText(strings, prompt, STR_EDIT_BOX_PROMPT, STR_EDIT_BOX_SHOWN_PROMPT);
    BuildEditBoxPage(maximumLength);
    SetItemText(gEditBoxPopup[kField], BoundedText(buffer, maximumLength));
    ShowPage(gEditBoxPopup);
    RunModalPopup();

    // The item has a new text only when the field was committed.
    buffer[gEditBoxPopup[kField].own.text->copy(buffer, maximumLength)] = u'\0';
    ReturnToCurrentPage();
}

void* ShowInputPopup(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID prompt, char16_t* text, size_t length) {
    RunEditBoxPopup(strings, title, prompt, text, length);
    return nullptr;
}

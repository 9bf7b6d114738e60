// What the update's dialogs are made of: a band across the screen, with a title, a question, choices and buttons.
#pragma once

#include "gui/setup/items/page_display.h"
#include "gui/setup/theme.h"

constexpr int32_t kDialogLeft = 212;
constexpr int32_t kDialogWidth = 600;

// These stand in their places.
Item DialogBand();
Item DialogTitle(EFI_STRING_ID text);
Item DialogQuestion(EFI_STRING_ID text);
Item DialogRule();
Item LeftButton(EFI_STRING_ID text, ItemHandler onActivate);
Item RightButton(EFI_STRING_ID text, ItemHandler onActivate);

// The buttons of the utility's own pages: white, filled when they have the focus.
Properties UpdateButtonLook(int32_t fontSize);

// A row of large icons. The focus selects one, whose value becomes the row's `own.number`; Enter on it confirms.
Item ChoiceRow(ItemHandler onConfirm);

struct ChoicePictures {
    PICTURE_ID normal;
    PICTURE_ID hovered;
    PICTURE_ID focused;
};
inline constexpr ChoicePictures kInternetPictures = {PICTURE_CHOICE_INTERNET, PICTURE_CHOICE_INTERNET_HOVERED,
                                                     PICTURE_CHOICE_INTERNET_FOCUSED};
Item Choice(EFI_STRING_ID text, const ChoicePictures& pictures, uint64_t value);

// The look that the update's pages share: their text, their rules, their buttons and their rows of choices.
#pragma once

#include "gui/setup/items/page_display.h"
#include "gui/setup/theme.h"

// The rules that part the pages' texts.
inline constexpr uint32_t kUpdateRuleColor = 0xFF777777;

// The regular font, in which every text of these pages is set.
Properties UpdateFont(int32_t size, uint32_t color = kTextColor);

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

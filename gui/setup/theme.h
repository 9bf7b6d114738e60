// The look of the graphical setup: its colours, and the items that pages are made of.
// Cyan always marks the focus; amber marks the brand, headings and what is selected.
#pragma once

#include "gui/setup/items/page_table.h"
#include "platform/uefi/private/picture_ids.h"

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kTransparent = 0x00000001;  // 0 would keep the colour of the previous state
constexpr uint32_t kTextColor = 0xFFFFFFFF;
constexpr uint32_t kSoftTextColor = 0xFFB4BCC6;
constexpr uint32_t kCaptionColor = 0xFF9FA0A0;
constexpr uint32_t kDisabledColor = 0xFF727271;
constexpr uint32_t kAccentColor = 0xFFF2B700;
constexpr uint32_t kFocusColor = 0xFF1CECFE;
constexpr uint32_t kFocusFillColor = 0xCC1CECFE;
constexpr uint32_t kTextOnFocusColor = 0xFF0A1418;
constexpr uint32_t kFocusedRowColor = 0x2E1CECFE;
constexpr uint32_t kHoveredRowColor = 0x12FFFFFF;
constexpr uint32_t kLineColor = 0xFF3A4450;
constexpr uint32_t kPopupLineColor = 0xFF777777;
constexpr uint32_t kPanelColor = 0xFF232A33;
constexpr uint32_t kFieldColor = 0xFF12161C;
constexpr uint32_t kFocusedFieldColor = 0xFF0C3038;
constexpr uint32_t kFieldFrameColor = 0xFF56626F;
constexpr uint32_t kPopupBandColor = 0xFF2B2C2D;

constexpr int32_t kTextSize = 14;
constexpr int32_t kTitleSize = 18;

// Roots, of the screen's size. Esc on a popup returns to the current page, or ends its modal run.
Item Page();
Item Popup();
// The two layers under a popup's content.
Item Dimmer();
Item Band(int32_t y, int32_t height);

// A container whose children stand where their properties say.
Item Group(NAV_MODE navigation = NAV_MODE_PASS_AT_ENDS);
// Containers that place their children: in lines that wrap, from top to bottom with scrolling, from left to right.
Item Flow();
Item VerticalList();
Item HorizontalList(int32_t spacing);

Item Picture(PICTURE_ID id);
Item Separator(uint32_t color = kPopupLineColor);

// Wraps within its width and takes the height of its text. Without a string id, use SetItemText.
Item Text(EFI_STRING_ID text = 0);
Item Title(EFI_STRING_ID text = 0);
// Keeps its size and centres its text vertically.
Item Line(EFI_STRING_ID text = 0);

// 130 x 35, with a frame.
Item Button(EFI_STRING_ID text, ItemHandler onActivate);
// A filled tile whose frame shows the focus. It holds a centred text, or else the items that are put under it.
Item Card(ItemHandler onActivate);
// Without a frame: centred in the size that it is given, or as wide as its icon and text.
Item Link(EFI_STRING_ID text, ItemHandler onActivate);
Item IconLink(PICTURE_ID icon, EFI_STRING_ID text, ItemHandler onActivate);
Item Clock(ItemHandler onActivate);

// Their values are `own.text` and `own.number`; give them OnActivate to hear of a change.
Item TextField(uint16_t maximumLength);
Item PasswordField(uint16_t maximumLength);
Item NumberField(int16_t minimum, int16_t maximum);
Item Switch();
// Their lines are `own.record.options` (SetItemLines, or OnUpdate), the chosen one is `own.number`.
Item ListBox();
// For a list's OnEvent: a click on a line leaves the focus where it was, but the keys should go on from that line.
bool FocusWhenChosen(GUI_ITEM& list, uint32_t code, void* value);
Item ComboBox();

// For an edit box with another value type than the fields above.
Properties FieldLook();
// For a list box that stands over a page by itself.
Properties PopupListLook();

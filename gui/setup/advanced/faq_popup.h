// The link to the FAQ in the bottom row of both modes, and the card that it shows while it has the pointer or the
// focus. Each mode has a card of its own, built once from its table.
#pragma once

#include "gui/setup/items/page_table.h"

enum FAQ_CARD : uint8_t { FAQ_CARD_EASY, FAQ_CARD_FRAME };

// The link builds its card itself when this has not been done.
void BuildFaqPopup(FAQ_CARD card);
Item FaqLabel(FAQ_CARD card);

// The easy page's choice of a system tuning mode. It stays pending until the page is left or saved.
#pragma once

#include "gui/setup/items/page_table.h"
#include "platform/uefi/private/picture_ids.h"

// Both select the next mode when they are clicked.
Item TuningPicture();
Item TuningName();
Item Arrow(PICTURE_ID picture, PICTURE_ID hovered, ItemHandler onClick);

void SelectNextTuningMode();
void OnTuningPrevious();

// Between the pending mode and the cached one. The page must have its widgets.
void LoadPendingTuningMode();
void StorePendingTuningMode();

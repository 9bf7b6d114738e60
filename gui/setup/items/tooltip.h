// The bubble that explains the item under the pointer.
#pragma once

#include <string_view>

// Below the pointer, and moved left where the screen would cut it.
void ShowTooltip(std::u16string_view text);
// Below the pointer too, but only where the screen would not cut it.
void ShowTooltipWhereItFits(std::u16string_view text);
void HideTooltip();

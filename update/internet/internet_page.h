// The dialogs of the internet update, which stand over the flash page.
#pragma once

void StartInternetUpdate();

// The platform's network drivers, which start only when the settings ask for them.
#pragma once

// True when they run. Otherwise offers to switch them on, and resets into the flash utility if the user agrees.
bool EnableNetworkForUpdate();

// The processor, the one memory module and the kind of platform.
#pragma once

void InstallInventory();

// The board's boot manager.
#pragma once

// Publishes BootManagerProtocol and the languages that the firmware offers.
void InstallBootManager();

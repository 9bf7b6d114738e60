// What the board says about its firmware and its chipset.
#pragma once

void InstallPlatformInfo();

// The numbers for the version line of setup.
#pragma once

void InstallVersionInfo();

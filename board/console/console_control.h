// Console Control over a firmware whose text console draws on the graphics screen.
#pragma once

void InstallConsoleControl();

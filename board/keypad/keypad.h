// An on-screen keypad, which the graphical setup hosts while a field that was clicked is being edited.
#pragma once

void InstallKeypad();

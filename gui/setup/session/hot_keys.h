// The hot keys of the graphical setup. Each acts only on the pages where it makes sense.
#pragma once

void EscapeHotKey();
void GeneralHelpHotKey();
void OptimizedDefaultsHotKey();
void SaveExitHotKey();

#include "gui/toolkit/application.h"

uint32_t gScreenWidth = 0;
uint32_t gScreenHeight = 0;
float gGuiScaleX = 1.0f;
float gGuiScaleY = 1.0f;

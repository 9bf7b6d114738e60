#include "gui/setup/easy/easy_mode.h"

GUI_PAGE gEasyModePage;

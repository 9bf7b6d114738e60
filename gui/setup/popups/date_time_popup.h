// The popup in which the real-time clock is set.
#pragma once

void OpenDateTimePopup();

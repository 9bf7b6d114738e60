// What the graphical setup needs of the firmware update, which defines it.
#pragma once

void EnterFlashUtility();

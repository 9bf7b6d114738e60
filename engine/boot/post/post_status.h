// Lets the platform stop the boot with a POST error.
#pragma once

// Has the platform show its error, if there is one, and asks for setup when the user answers so.
void CheckPostStatus();

// PointerDeviceProtocol on a USB tablet.
#pragma once

// The protocol is there even without a tablet, so that setup can be used with the keyboard alone.
void InstallPointer();

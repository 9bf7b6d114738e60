// The first IP4 Config protocol, on top of the successor that the host firmware's network stack has.
#pragma once

// Adds it to every network interface, if the network stack is switched on in setup.
void InstallIp4Config();

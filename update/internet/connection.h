// The connection to the update server: a link of the user's choice, the name look-up, and HTTP on top.
#pragma once

#include "update/net/pppoe/pppoe.h"

struct FixedAddresses {
    EFI_IPv4_ADDRESS station;
    EFI_IPv4_ADDRESS subnetMask;
    EFI_IPv4_ADDRESS gateway;
    EFI_IPv4_ADDRESS dnsServer;
};

// Each blocks until the host has accepted a connection, which gDownloadClient then uses. A step that fails on the
// first of two network cards is tried on the second. After a failure nothing is left up.
bool ConnectByDhcp(const char* host);
bool ConnectByPppoe(const char* host, const PPPOE_CONFIG& login);
bool ConnectByFixedAddresses(const char* host, const FixedAddresses& addresses);

bool IsConnectedForUpdate();
void DisconnectFromUpdate();

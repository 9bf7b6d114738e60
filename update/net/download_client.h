// The download client as the internet update sees it: five protocols on one handle.
#pragma once

#include "update/net/cable.h"
#include "update/net/dns.h"
#include "update/net/download.h"
#include "update/net/http.h"
#include "update/net/pppoe/pppoe.h"

struct DownloadClient {
    EFI_HANDLE handle;
    QuorCableProtocol* cable;
    QuorPppoeProtocol* pppoe;
    QuorDnsProtocol* dns;
    QuorHttpProtocol* http;
    QuorDownloadProtocol* download;
};
extern DownloadClient gDownloadClient;

// Installs the protocols once and opens them into gDownloadClient. A later call succeeds too.
EFI_STATUS InstallDownloadClientProtocols();

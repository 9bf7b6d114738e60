// The download client on a machine with a network, driven the way the internet update drives it.
#pragma once

#include "tests/sim/machine.h"
#include "tests/sim/network/network.h"
#include "update/net/download_client.h"

class DownloadClientTest : public MachineTest {
protected:
    static constexpr char kHost[] = "update.example";

    void SetUp() override {
        machine.PowerOn(Boot::FirmwareOnly);
        ASSERT_EQ(InstallDownloadClientProtocols(), EFI_SUCCESS);
    }

    sim::Adapter& Adapter() { return network.adapters.front(); }

    EFI_STATUS Resolve(sim::Ip server, const char* host = kHost) {
        gDnsStationAddress = config.StationAddress;
        gDnsServerAddress = server;
        DNS_SESSION* session = nullptr;
        EXPECT_EQ(client.dns->DNSInit(client.dns, &session, &config.SubnetMask), EFI_SUCCESS);
        EXPECT_EQ(client.dns->DNSConnect(client.dns, Adapter().handle, &config, session), EFI_SUCCESS);
        return client.dns->GetIPbyName(client.dns, session, host);
    }

    EFI_STATUS Connect(sim::Ip nameServer = {{9, 9, 9, 9}}) {
        EXPECT_EQ(Resolve(nameServer), EFI_SUCCESS);
        EXPECT_EQ(client.http->HTTPInit(client.http, &http, &config.StationAddress, &config.SubnetMask), EFI_SUCCESS);
        client.download->HTTPptr = http;
        return client.http->HTTPConnect(client.http, Adapter().handle, &config, http);
    }

    EFI_STATUS Download(const char* path, bool unzip = true) {
        uint8_t* data = nullptr;
        size_t size = 0;
        const EFI_STATUS status =
            client.download->Download_File(client.download, kHost, path, unzip, true, &data, &size);
        image.assign(data, data + size);
        return status;
    }

    // How many whole seconds the code takes.
    template <typename Function>
    int64_t SecondsFor(Function code) {
        const sim::Duration start = machine.Now();
        code();
        return (machine.Now() - start) / 1s;
    }

    sim::Network network{machine};
    DownloadClient& client = gDownloadClient;
    EFI_IP4_ROUTE_TABLE route{.GatewayAddress = network.router};
    EFI_IP4_IPCONFIG_DATA config{network.leasedAddress, network.mask, 1, &route};
    HTTP_SESSION* http = nullptr;
    sim::Bytes image;
};

// Compressible, but not trivially so.
inline sim::Bytes SampleData(size_t size) {
    sim::Bytes data(size);
    uint32_t random = 1;
    for (size_t i = 0; i < size; ++i) {
        random = random * 1664525 + 1013904223;
        const size_t back = 1 + i / 64 * 2654435761 % 30000;
        data[i] = i % 64 < 8 || back > i ? random >> 26 : data[i - back];
    }
    return data;
}

// The HII Configuration Routing protocol: hands configuration strings to the driver that they name.
#pragma once

#include "platform/uefi/protocols/hii_config.h"
#include "tests/sim/component.h"

namespace sim {

class HiiRouting : public Component<HiiRouting> {
public:
    // The strings given to ExtractConfig and RouteConfig, through resets.
    std::vector<std::string> requests, routed;
    size_t blockConversions = 0;  // Calls of BlockToConfig.

    void PowerOn();

private:
    EFI_STATUS ExtractConfig(const char16_t* request, const char16_t** progress, char16_t** results);
    EFI_STATUS RouteConfig(const char16_t* configuration, const char16_t** progress);

    EFI_HII_CONFIG_ROUTING_PROTOCOL protocol_{};
};

}  // namespace sim

// What a flash driver says of the firmware that it came with.
#pragma once

#include <string>

#include "platform/uefi/private/flash.h"

struct ImageIdentity {
    std::string model;
    std::string version;
    std::string date;
};

inline ImageIdentity IdentityOf(const FLASH_INFO& info) {
    const auto text = [](const char* pointer) { return std::string(pointer ? pointer : ""); };
    return {text(info.model), text(info.versionMajor) + text(info.versionMinor), text(info.buildDate)};
}

// What a flash driver says of the firmware that it came with.
#pragma once

#include <string>

#include "platform/build_settings.h"
#include "platform/uefi/private/flash.h"
#include "update/net/addresses.h"

// A version as a number, as the update index counts them: the two parts written one after the other.
inline uint64_t VersionNumber(std::string_view major, std::string_view minor) {
    return DecimalValue(std::string(major) + std::string(minor));
}

inline uint64_t RunningVersion() { return VersionNumber(kVersionMajor, kVersionMinor); }

struct ImageIdentity {
    std::string model;
    std::string version;
    std::string date;
    uint64_t versionNumber;
};

inline ImageIdentity IdentityOf(const FLASH_INFO& info) {
    const auto text = [](const char* pointer) { return std::string(pointer ? pointer : ""); };
    const std::string major = text(info.versionMajor), minor = text(info.versionMinor);
    return {text(info.model), major + minor, text(info.buildDate), VersionNumber(major, minor)};
}

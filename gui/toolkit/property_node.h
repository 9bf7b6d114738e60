// One property of a control, as its page hands it over. The ids are in properties.h.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/uefi/uefi.h"

struct PROPERTY_NODE {
    uint32_t id = 0;
    uint16_t length = 0;
    std::array<uint8_t, 16> value{};  // zero beyond the length

    template <typename T>
    static PROPERTY_NODE Make(uint32_t id, const T& value) {
        static_assert(sizeof(T) <= sizeof(PROPERTY_NODE::value));
        PROPERTY_NODE node{.id = id, .length = sizeof(T)};
        std::memcpy(node.value.data(), &value, sizeof(T));
        return node;
    }

    template <typename T>
    T As() const {
        static_assert(sizeof(T) <= sizeof(value));
        T result;
        std::memcpy(&result, value.data(), sizeof(T));
        return result;
    }

    bool Flag() const { return value[0] != 0; }
    uint8_t U8() const { return value[0]; }
    uint16_t U16() const { return As<uint16_t>(); }
    uint32_t U32() const { return As<uint32_t>(); }
    int32_t I32() const { return As<int32_t>(); }
    EFI_GUID Guid() const { return As<EFI_GUID>(); }
};

// Applied in order, so a later node overrides an earlier one.
using PropertyList = std::span<const PROPERTY_NODE>;

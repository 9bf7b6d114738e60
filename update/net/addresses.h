// Small things that every layer of the download client needs: addresses, routes, numbers and the log.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/runtime/print.h"
#include "platform/uefi/protocols/ip4.h"

// A dotted quad, with blanks allowed around it.
std::optional<EFI_IPv4_ADDRESS> ParseIpv4(std::u16string_view text);

// The digits at the start of `text`, which are taken off it. Without any it is 0; too many give the largest number.
uint64_t TakeDecimal(std::string_view& text);
inline uint64_t DecimalValue(std::string_view text) { return TakeDecimal(text); }

// A number that differs from call to call as far as the real-time clock does, for identifiers on the wire.
uint32_t ClockValue();

// `format` takes the four bytes.
void LogAddress(std::string_view format, const EFI_IPv4_ADDRESS& address);
// `format` is applied to each byte.
std::string FormatBytes(std::string_view format, std::span<const uint8_t> bytes);
// Writes each byte to the log in `format`, piece by piece, so that a long packet takes no text of its own length.
void LogBytes(std::string_view format, std::span<const uint8_t> bytes);

void LogRoute(size_t index, const EFI_IP4_ROUTE_TABLE& route);

// Gives a UDP4 or TCP4 instance the routes that have a gateway.
template <typename Protocol>
EFI_STATUS AddRoutes(Protocol* protocol, const EFI_IP4_IPCONFIG_DATA& config, const char* failureMessage) {
    DebugPrint("RouteTableSize=%x\n", config.RouteTableSize);
    for (size_t i = 0; i < config.RouteTableSize; ++i) {
        const EFI_IP4_ROUTE_TABLE& route = config.RouteTable[i];
        if (route.GatewayAddress == EFI_IPv4_ADDRESS{}) continue;
        const EFI_STATUS status =
            protocol->Routes(protocol, false, &route.SubnetAddress, &route.SubnetMask, &route.GatewayAddress);
        LogRoute(i, route);
        if (!EFI_ERROR(status)) continue;
        DebugPrint(failureMessage, status);
        return status;
    }
    return EFI_SUCCESS;
}

// Logs the message, which may take the status, if that is an error.
inline bool LogIfFailed(EFI_STATUS status, const char* message) {
    if (EFI_ERROR(status) && message) DebugPrint(message, status);
    return EFI_ERROR(status);
}

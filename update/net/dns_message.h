// DNS queries for an address, and their replies (RFC 1035).
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/uefi/types.h"

// Nothing for a name of more than 110 characters, or with a label that is empty or longer than 31, or when memory
// is short for the query.
std::optional<std::vector<uint8_t>> BuildDnsQuery(uint16_t id, std::string_view host);

// The addresses of a reply, in its order; those past the first few are dropped.
struct DnsAddresses {
    static constexpr size_t kMost = 8;
    std::array<EFI_IPv4_ADDRESS, kMost> list{};
    size_t count = 0;
    std::span<const EFI_IPv4_ADDRESS> Span() const { return {list.data(), count}; }
};

// Every address in a reply to `query`, none when it is not one. The log says why a reply gives none.
DnsAddresses ParseDnsAddresses(std::span<const uint8_t> query, std::span<const uint8_t> reply);
// The first of them.
std::optional<EFI_IPv4_ADDRESS> ParseDnsReply(std::span<const uint8_t> query, std::span<const uint8_t> reply);

// DNS queries for an address, and their replies (RFC 1035).
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/uefi/types.h"

// Nothing for a name of more than 110 characters, or with a label that is empty or longer than 31.
std::optional<std::vector<uint8_t>> BuildDnsQuery(uint16_t id, std::string_view host);

// The first address in a reply to `query`. The log says why a reply gives none.
std::optional<EFI_IPv4_ADDRESS> ParseDnsReply(std::span<const uint8_t> query, std::span<const uint8_t> reply);

// Keeps an order list consistent when the user changes one of its positions: every enabled option stands in it
// once, and the disabled positions come last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

void ChangeOrderEntry(std::span<uint16_t> order, size_t position, uint16_t entry, uint16_t disabled);

// The whole new value, one entry an option, with `entries` chosen in turn for the positions from that byte offset on.
std::vector<uint8_t> UpdateBootOrderValue(std::span<const uint16_t> entries, size_t offset);
std::vector<uint8_t> UpdateDriverOrderValue(std::span<const uint16_t> entries, size_t offset);

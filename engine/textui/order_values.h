// Keeps an order list consistent when the user changes one of its positions: every enabled option stands in it
// once, and the disabled positions come last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

void ChangeOrderEntry(std::span<uint16_t> order, size_t position, uint16_t entry, uint16_t disabled);

// The whole new value, one entry an option, with `entry` chosen for the position at that byte offset.
std::vector<uint8_t> UpdateBootOrderValue(uint16_t entry, size_t offset);
std::vector<uint8_t> UpdateDriverOrderValue(uint16_t entry, size_t offset);

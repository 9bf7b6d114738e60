// The properties of an item as its widget gets them: each id in the width that the toolkit reads, its geometry scaled
// from the 1024 x 768 of the page tables to the screen.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "gui/toolkit/property_node.h"

enum PROPERTY_SCALING : uint8_t { SCALE_NONE, SCALE_X, SCALE_Y };

struct PROPERTY_WIDTH {
    uint8_t width;  // bytes of the value that the widget reads
    PROPERTY_SCALING scaling;
    bool isSigned;
};

// Null for an id that no widget reads: such a property is left out of every list.
std::optional<PROPERTY_WIDTH> FindPropertyWidth(uint32_t propertyId);

void AppendPropertyNode(std::vector<PROPERTY_NODE>& list, uint32_t propertyId, uint16_t width, const void* value);
void FreePropertyList(std::vector<PROPERTY_NODE>& list);

// In place of what the list held: the group's properties that the width table lists, scaled. Where the group names
// an id more than once, only the last one counts, in its own place, since some controls act on every occurrence. The
// group is `group` followed by `more`, which spares the caller a joined copy.
void BuildPropertyList(std::vector<PROPERTY_NODE>& list, std::span<const PROPERTY_NODE> group,
                       std::span<const PROPERTY_NODE> more = {});

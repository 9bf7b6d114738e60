#include "gui/setup/items/property_list.h"

#include <algorithm>
#include <cstring>

#include "gui/toolkit/application.h"

namespace {

struct PROPERTY_RANGE {
    uint32_t first, last;
    PROPERTY_WIDTH width;
};

constexpr PROPERTY_WIDTH kSignedX{4, SCALE_X, true};
constexpr PROPERTY_WIDTH kSignedY{4, SCALE_Y, true};
constexpr PROPERTY_WIDTH kUnsignedX{4, SCALE_X, false};
constexpr PROPERTY_WIDTH kUnsignedY{4, SCALE_Y, false};
constexpr PROPERTY_WIDTH kWord{4, SCALE_NONE, false};
constexpr PROPERTY_WIDTH kByte{1, SCALE_NONE, false};
constexpr PROPERTY_WIDTH kPictureId{2, SCALE_NONE, false};
constexpr PROPERTY_WIDTH kPointer{8, SCALE_NONE, false};
constexpr PROPERTY_WIDTH kGuid{16, SCALE_NONE, false};

// Every property that a widget reads. The last four rows are this toolkit's own: the colour behind a label's text
// (396), the focus-and-hover icon set (380), one-line list rows (410) and whole items in a column panel (411).
constexpr PROPERTY_RANGE kPropertyWidths[] = {
    {301, 301, kSignedX},   {322, 322, kSignedX},   {333, 334, kSignedX},   {302, 302, kSignedY},
    {323, 323, kSignedY},   {303, 303, kUnsignedX}, {350, 351, kUnsignedX}, {362, 365, kUnsignedX},
    {402, 404, kUnsignedX}, {513, 513, kUnsignedX}, {527, 527, kUnsignedX}, {537, 537, kUnsignedX},
    {304, 304, kUnsignedY}, {310, 310, kUnsignedY}, {512, 512, kUnsignedY}, {528, 528, kUnsignedY},
    {538, 538, kUnsignedY}, {305, 306, kWord},      {314, 317, kWord},      {336, 347, kWord},
    {389, 389, kWord},      {397, 397, kWord},      {407, 407, kWord},      {517, 518, kWord},
    {1000, 1024, kWord},    {312, 312, kByte},      {328, 332, kByte},      {335, 335, kByte},
    {348, 349, kByte},      {352, 355, kByte},      {366, 366, kByte},      {388, 388, kByte},
    {390, 395, kByte},      {398, 401, kByte},      {405, 406, kByte},      {408, 409, kByte},
    {372, 373, kPictureId}, {375, 376, kPictureId}, {382, 386, kPictureId}, {549, 558, kPictureId},
    {562, 564, kPictureId}, {582, 597, kPictureId}, {599, 605, kPictureId}, {356, 361, kPointer},
    {387, 387, kPointer},   {309, 309, kGuid},      {313, 313, kGuid},      {324, 324, kGuid},
    {326, 327, kGuid},      {367, 368, kGuid},      {370, 371, kGuid},      {377, 379, kGuid},
    {381, 381, kGuid},      {501, 510, kGuid},      {514, 516, kGuid},      {519, 526, kGuid},
    {529, 536, kGuid},      {539, 548, kGuid},      {559, 561, kGuid},      {565, 571, kGuid},
    {573, 581, kGuid},      {396, 396, kWord},      {380, 380, kGuid},      {410, 411, kByte},
};

// Through a 32-bit float and truncated toward zero, as the tables' geometry has always been scaled.
int64_t Scaled(int64_t value, float factor) { return static_cast<int64_t>(static_cast<float>(value) * factor); }

PROPERTY_NODE ScaledNode(const PROPERTY_NODE& node, const PROPERTY_WIDTH& width) {
    PROPERTY_NODE scaled{.id = node.id, .length = width.width};
    std::memcpy(scaled.value.data(), node.value.data(), width.width);
    if (width.scaling == SCALE_NONE) return scaled;
    const float factor = width.scaling == SCALE_X ? gGuiScaleX : gGuiScaleY;
    if (width.isSigned) return PROPERTY_NODE::Make(node.id, static_cast<int32_t>(Scaled(node.I32(), factor)));
    return PROPERTY_NODE::Make(node.id, static_cast<uint32_t>(Scaled(node.U32(), factor)));
}

}  // namespace

std::optional<PROPERTY_WIDTH> FindPropertyWidth(uint32_t propertyId) {
    for (const PROPERTY_RANGE& range : kPropertyWidths) {
        if (range.first <= propertyId && propertyId <= range.last) return range.width;
    }
    return std::nullopt;
}

void AppendPropertyNode(std::vector<PROPERTY_NODE>& list, uint32_t propertyId, uint16_t width, const void* value) {
    PROPERTY_NODE node{.id = propertyId, .length = std::min<uint16_t>(width, sizeof(node.value))};
    std::memcpy(node.value.data(), value, node.length);
    list.push_back(node);
}

void FreePropertyList(std::vector<PROPERTY_NODE>& list) { list = {}; }

void BuildPropertyList(std::vector<PROPERTY_NODE>& list, std::span<const PROPERTY_NODE> group,
                       std::span<const PROPERTY_NODE> more) {
    FreePropertyList(list);
    list.reserve(group.size() + more.size());
    const auto isNamedIn = [](std::span<const PROPERTY_NODE> nodes, uint32_t id) {
        return std::ranges::find(nodes, id, &PROPERTY_NODE::id) != nodes.end();
    };
    for (size_t index = 0; index < group.size() + more.size(); ++index) {
        const bool inGroup = index < group.size();
        const PROPERTY_NODE& node = inGroup ? group[index] : more[index - group.size()];
        const auto later = inGroup ? group.subspan(index + 1) : more.subspan(index - group.size() + 1);
        if (isNamedIn(later, node.id) || (inGroup && isNamedIn(more, node.id))) continue;
        const std::optional<PROPERTY_WIDTH> width = FindPropertyWidth(node.id);
        if (!width) continue;
        const PROPERTY_NODE scaled = ScaledNode(node, *width);
        AppendPropertyNode(list, scaled.id, scaled.length, scaled.value.data());
    }
}

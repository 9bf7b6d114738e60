#include "gui/setup/easy/reorder_panel.h"

#include <algorithm>
#include <utility>

#include "gui/setup/items/item_display.h"
#include "gui/toolkit/containers/column_scroll_panel.h"
#include "gui/toolkit/control_event.h"
#include "platform/runtime/byte_reader.h"

namespace {

// The panel's number says whether a drag has changed the order.
int64_t& Changed(GUI_ITEM& panel) { return panel.own.number; }

// The widget deals these ids to its children from first to last.
void BindIds(GUI_ITEM& panel) {
    const std::vector<uint16_t> order = PanelOrder(panel);
    const std::span<const uint8_t> bytes = BytesOfRange(order);
    panel.own.bytes.assign(bytes.begin(), bytes.end());
}

bool FollowDrag(GUI_ITEM& panel, uint32_t code, void*) {
    if (code != CONTROL_EVENT_ACTIVATED) return false;
    const std::vector<uint16_t> ids = static_cast<CColumnScrollPanel*>(panel.widget)->ItemIds();
    if (ids != PanelOrder(panel)) Changed(panel) = true;

    auto place = panel.children.begin();
    for (const uint16_t id : ids) {
        const auto child = std::find_if(place, panel.children.end(), [id](auto& each) { return each->own.tag == id; });
        if (child != panel.children.end()) std::iter_swap(place++, child);
    }
    return true;
}

}  // namespace

Item ReorderPanel() {
    return Item(LAYOUT_COLUMN_SCROLL_PANEL, VALUE_TYPE_LIST)
        .OnUpdate(BindIds)
        .OnEvent(FollowDrag)
        .With({PROP_LIST_ORIENTATION, 0});
}

void FinishReorderPanel(GUI_ITEM& panel) {
    Changed(panel) = false;
    panel.Raise(REFRESH_VALUE);
    if (!panel.view) return;
    CreateItemWidgets(panel);
    RefreshTree(panel);
    static_cast<CColumnScrollPanel*>(panel.widget)->ResetScroll();
}

std::vector<uint16_t> PanelOrder(const GUI_ITEM& panel) {
    std::vector<uint16_t> order;
    for (const auto& child : panel.children) order.push_back(static_cast<uint16_t>(child->own.tag));
    return order;
}

bool HasChangedOrder(const GUI_ITEM& panel) { return panel.own.number != 0; }

std::optional<std::vector<uint16_t>> TakeChangedOrder(GUI_ITEM& panel) {
    if (!std::exchange(Changed(panel), false)) return std::nullopt;
    return PanelOrder(panel);
}

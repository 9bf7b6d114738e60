#include "gui/setup/easy/boot_priority.h"

#include <algorithm>

#include "engine/boot/options/boot_options.h"
#include "engine/core/variable_cache.h"
#include "gui/setup/easy/boot_rows.h"
#include "gui/setup/easy/easy_keys.h"
#include "gui/setup/easy/easy_mode.h"
#include "gui/setup/easy/reorder_panel.h"
#include "gui/toolkit/application.h"
#include "gui/toolkit/containers/column_scroll_panel.h"
#include "platform/runtime/byte_reader.h"

using namespace easy;

namespace {

constexpr uint16_t kUnusedEntry = 0xFFFF;
constexpr int32_t kRowWidth = 271, kRowHeight = 44, kRowSpacing = 4, kRowTextSize = 13;

std::vector<uint16_t> CachedOrder() { return OrderEntries(GetCachedVariable(kBootOrderVariable)); }

bool HasRow(uint16_t number) {
    const BOOT_OPTION_ENTRY* option = number == kUnusedEntry ? nullptr : FindBootOption(number);
    return option && !option->IsHidden();
}

}  // namespace

Item BootPriorityList() { return ReorderPanel().With({PROP_LIST_SPACING, kRowSpacing}); }

void BuildBootPriorityList() {
    GUI_ITEM& list = gEasyModePage[kBootList];
    RemoveChildNodes(list);
    for (const uint16_t number : CachedOrder()) {
        if (HasRow(number)) AppendBootRow(list, number, kRowWidth, kRowHeight, kRowTextSize);
    }
    FinishReorderPanel(list);
}

void StoreBootPriorityOrder() {
    if (!gEasyModePage.IsBuilt()) return;
    const std::optional<std::vector<uint16_t>> rows = TakeChangedOrder(gEasyModePage[kBootList]);
    std::vector<uint16_t> order = CachedOrder();
    if (!rows || std::ranges::count_if(order, HasRow) != std::ssize(*rows)) return;

    auto row = rows->begin();
    for (uint16_t& entry : order) {
        if (HasRow(entry)) entry = *row++;
    }
    AccessVariableCache(CacheAccess::kWrite, gVariableCache, kBootOrderVariable, 0, order.size() * sizeof(uint16_t),
                        order.data());
}

void OnSwitchAllLabel() {
    CView* tuning = gEasyModePage[kTuningBlock].view;
    CView* boot = gEasyModePage[kBootBlock].view;
    GUI_ITEM& list = gEasyModePage[kBootList];

    const bool expand = tuning->IsVisible();
    tuning->SetVisible(!expand);
    tuning->SetHitTestable(!expand);
    tuning->SetHeight(expand ? 0 : ScaleY(kTuningBlockHeight));
    boot->SetY(expand ? 0 : ScaleY(kBootBlockY));
    boot->SetHeight(ScaleY(expand ? kExpandedBootBlockHeight : kBootBlockHeight));
    list.view->SetHeight(ScaleY(expand ? kExpandedBootListHeight : kBootListHeight));
    static_cast<CColumnScrollPanel*>(list.widget)->ResetScroll();
}

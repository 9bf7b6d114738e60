// The popup menu of the boot UI services.
#include <algorithm>

#include "engine/boot/boot_flow.h"
#include "engine/textui/hot_keys.h"
#include "engine/textui/popups/list_box.h"
#include "engine/textui/text_popups.h"
#include "platform/runtime/fallible.h"

namespace {

// The list box shows a copy of the caller's items, the hidden ones last. An item's callback may change the originals.
class PopupMenu {
public:
    PopupMenu(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID help, std::span<POPUP_MENU_ITEM> items)
        : callerItems_(items), data_{strings, title, help, {}} {}

    EFI_STATUS Run(uint16_t& selection) {
        if (!CopyItems()) return EFI_OUT_OF_RESOURCES;
        if (std::ranges::none_of(ordered_, IsItemShown)) return EFI_UNSUPPORTED;
        UI_LIST_BOX box;
        if (const EFI_STATUS status = box.InitializeList(data_); EFI_ERROR(status)) return status;
        SelectFirst(box, selection);
        UI_INPUT input;
        std::optional<EFI_STATUS> result;
        box.RunModal(input, [&] {
            selection = callerIndexes_[box.selection];
            box.HandleAction(input);
            selection = callerIndexes_[box.selection];
            const auto report = box.TakeReport();
            if (report && !report->cancelled) result = Choose(box, report->index, selection);
            if (IsExitKey(input.event) || (IsEscape(box, input) && !HasExitKeys())) result = EFI_ABORTED;
            return result.has_value();
        });
        return *result;
    }

private:
    // False, with the copies as they were, when memory is short for another driver's items.
    bool CopyItems() {
        std::vector<POPUP_MENU_ITEM> ordered;
        std::vector<uint16_t> callerIndexes;
        if (!TryReserve(ordered, callerItems_.size()) || !TryReserve(callerIndexes, callerItems_.size())) return false;
        for (POPUP_MENU_ITEM& item : callerItems_) {
            if (IsItemShown(item) && item.text == POPUP_ITEM_ID_HIDDEN) item.state = POPUP_ITEM_HIDDEN;
        }
        for (const bool shown : {true, false}) {
            for (size_t i = 0; i < callerItems_.size(); ++i) {
                if (IsItemShown(callerItems_[i]) != shown) continue;
                ordered.push_back(callerItems_[i]);
                callerIndexes.push_back(static_cast<uint16_t>(i));
            }
        }
        ordered_ = std::move(ordered);
        callerIndexes_ = std::move(callerIndexes);
        data_.items = ordered_;
        return true;
    }

    void SelectFirst(UI_LIST_BOX& box, uint16_t callerIndex) const {
        const auto wanted =
            static_cast<size_t>(std::ranges::find(callerIndexes_, callerIndex) - callerIndexes_.begin());
        box.selection = box.CanChoose(wanted) ? wanted : 0;
        if (!box.CanChoose(box.selection)) box.MoveSelection(false);
    }

    // Nothing while the menu stays open.
    std::optional<EFI_STATUS> Choose(UI_LIST_BOX& box, size_t index, uint16_t& selection) {
        const POPUP_MENU_ITEM item = ordered_[index];
        if (item.callback == nullptr) return EFI_SUCCESS;
        auto chosen = static_cast<uint16_t>(index);
        item.callback(item.context, &box, &chosen);

        // A list that cannot be brought up to date ends the menu.
        if (!CopyItems()) return EFI_OUT_OF_RESOURCES;
        if (const EFI_STATUS status = box.InitializeList(data_); EFI_ERROR(status)) return status;
        const POPUP_MENU_ITEM& selected = ordered_[box.selection];
        if (!IsItemShown(selected) && selected.callback == nullptr) return EFI_SUCCESS;
        if (!box.CanChoose(box.selection)) box.MoveSelection(false);
        selection = callerIndexes_[box.selection];
        return std::nullopt;
    }

    bool HasExitKeys() const { return std::ranges::count(ordered_, POPUP_ITEM_EXIT_KEY, &POPUP_MENU_ITEM::state) != 0; }

    bool IsExitKey(const INPUT_EVENT& event) const {
        return event.kind == INPUT_KEY && std::ranges::any_of(ordered_, [&](const POPUP_MENU_ITEM& item) {
                   return item.state == POPUP_ITEM_EXIT_KEY && HotKeyMatches(event.key, item.hotKey);
               });
    }

    static bool IsEscape(const UI_LIST_BOX& box, const UI_INPUT& input) {
        const KEY_ACTION action = input.Action();
        if (input.event.kind != INPUT_MOUSE) return action == KEY_ACTION_ESCAPE;
        return gPostState == POST_STATE_SETUP_RUNNING && !box.Contains(input.event.mouse) &&
               (action == KEY_ACTION_ESCAPE || action == KEY_ACTION_MOUSE_20);
    }

    std::span<POPUP_MENU_ITEM> callerItems_;
    POPUP_MENU_DATA data_;
    std::vector<POPUP_MENU_ITEM> ordered_;
    std::vector<uint16_t> callerIndexes_;
};

}  // namespace

EFI_STATUS TextShowPopupMenu(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID help, POPUP_MENU_ITEM* items,
                             uint16_t itemCount, uint16_t* selection) {
    if (selection == nullptr || items == nullptr) return EFI_INVALID_PARAMETER;
    return PopupMenu(strings != nullptr ? strings : kOwnStringsHandle, title, help, {items, itemCount}).Run(*selection);
}

// The item tree: every page is a tree of items, each of which stands for one widget and says what it shows.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/boot/key_actions.h"
#include "gui/toolkit/control.h"
#include "gui/toolkit/layout_types.h"
#include "gui/toolkit/view.h"
#include "platform/uefi/uefi.h"

class GUI_PAGE;
struct CONTROL_INFO;
struct GUI_ITEM;

enum ITEM_KIND : uint8_t {
    ITEM_KIND_OWN,  // shows what its OWN_ITEM_DATA holds

    // These are bound to a control of the engine.
    ITEM_KIND_QUESTION_ROW,
    ITEM_KIND_PROMPT,
    ITEM_KIND_VALUE,
};

// What an item's widget has yet to be told. A higher level includes the lower ones.
enum REFRESH_LEVEL : uint8_t { REFRESH_NONE, REFRESH_STATE, REFRESH_VALUE, REFRESH_MODEL, REFRESH_REBUILD };

// A function that takes the item, or nothing when it has no use for it.
class ItemHandler {
public:
    constexpr ItemHandler() = default;
    template <typename Function>
    requires std::is_convertible_v<Function, void (*)()>
    constexpr ItemHandler(Function function) : plain_(function) {}
    template <typename Function>
    requires std::is_convertible_v<Function, void (*)(GUI_ITEM&)>
    constexpr ItemHandler(Function function) : withItem_(function) {}

    explicit operator bool() const { return plain_ || withItem_; }
    void operator()(GUI_ITEM& item) const {
        if (plain_) {
            plain_();
        } else if (withItem_) {
            withItem_(item);
        }
    }

private:
    void (*plain_)() = nullptr;
    void (*withItem_)(GUI_ITEM&) = nullptr;
};

struct ITEM_HANDLERS {
    // A click or Enter. A field, list or switch has stored its new value in the item by then.
    ItemHandler activate;
    // Before the value is handed to the widget: the place to bring `text`, `number` or `lines` up to date.
    ItemHandler update;
    // Esc. An item without this handler leaves the key to the root of its page.
    ItemHandler escape;
    // The period of PROP_TIMER_PERIOD; for the root of the shown page also once a second.
    ItemHandler tick;
    // Of a page's root, after ShowPage.
    ItemHandler shown;
    void (*focus)(GUI_ITEM& item, bool gained) = nullptr;
    void (*hover)(GUI_ITEM& item, bool entered) = nullptr;
    // Sees every event first, as the control reports it. True ends the event.
    bool (*event)(GUI_ITEM& item, uint32_t code, void* value) = nullptr;
};

// The value of an item that no question stands behind. The value type says which field is shown.
struct OWN_ITEM_DATA {
    EFI_STRING_ID stringId = 0;            // read again when the language changes
    std::optional<std::u16string> text{};  // wins over the string id
    int64_t number = 0;                    // also the chosen line of a list and the state of a switch
    ValueBytes bytes{};                    // wins over all of these, for controls with a value of their own form
    VALUE_RECORD record{};                 // a field's limits, or a list's lines in `options`
    EFI_STRING_ID tooltip = 0;
    uint64_t tag = 0;  // for the handlers: an option number, a page index, ...
};

struct GUI_ITEM {
    ITEM_KIND kind = ITEM_KIND_OWN;
    LAYOUT_TYPE layoutType = LAYOUT_NO_WIDGET;
    VALUE_TYPE valueType = VALUE_TYPE_NONE;
    uint32_t key = 0;
    std::vector<PROPERTY_NODE> properties;  // scaled to the screen
    bool focusable = false;
    bool deferred = false;  // gets its widgets only when CreateItemWidgets is called for it, not with its parent
    CONTROL_STATE state = CONTROL_STATE_NORMAL;
    REFRESH_LEVEL refresh = REFRESH_MODEL;
    ITEM_HANDLERS on;
    OWN_ITEM_DATA own;

    CONTROL_INFO* control = nullptr;
    std::vector<uint64_t> controlCopy;  // what `control` points into, in a row made from a template
    ValueBytes shownValue;
    uint8_t refreshCountdown = 0;  // seconds; 0 in an item that does not refresh itself
    uint8_t refreshInterval = 0;   // seconds; a period of the item's own, which wins over its question's

    // Both null until CreateItemWidgets; the view tree owns them. A plain view has no widget.
    CView* view = nullptr;
    CControl* widget = nullptr;

    GUI_PAGE* page = nullptr;  // of a root
    GUI_ITEM* parent = nullptr;
    std::vector<std::unique_ptr<GUI_ITEM>> children;

    void Raise(REFRESH_LEVEL level) {
        if (level > refresh) refresh = level;
    }
};

// Depth first, every item before its children.
template <typename Function>
void ForEachItem(GUI_ITEM& root, Function&& visit) {
    visit(root);
    for (size_t i = 0; i < root.children.size(); ++i) ForEachItem(*root.children[i], visit);
}

template <typename Predicate>
GUI_ITEM* FindItem(GUI_ITEM& root, Predicate&& matches) {
    if (matches(root)) return &root;
    for (const auto& child : root.children) {
        if (GUI_ITEM* found = FindItem(*child, matches)) return found;
    }
    return nullptr;
}

// Depth first over what is under the root, not the root itself: the item whose key (its id in the page's table) that
// is.
GUI_ITEM* FindNodeById(GUI_ITEM& root, uint32_t id);
// The same, the root included.
GUI_ITEM* FindItemByKey(GUI_ITEM& root, uint32_t key);

// Null for an item that was freed, or taken off its page.
GUI_PAGE* PageOfItem(const GUI_ITEM& item);

GUI_ITEM& AppendChildNode(GUI_ITEM& parent, std::unique_ptr<GUI_ITEM> child);

// These take the items off their page and destroy their widgets. The items themselves stay readable until the main
// loop's next pass, so a handler may remove the very item that it was called for.
void RemoveChildNode(GUI_ITEM& child);
void RemoveChildNodes(GUI_ITEM& parent);
void FreeItemTree(std::unique_ptr<GUI_ITEM> root);

// Frees what those left. Only for places that no handler can be beneath.
void ReleaseRemovedItems();

// Destroys the widgets of the item and of everything under it.
void DetachWidgets(GUI_ITEM& item);

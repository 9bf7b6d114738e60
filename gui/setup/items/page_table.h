// Pages as tables: a row for each item, with its key, its parent's key, what it is and where it stands.
//
//     enum : uint32_t { kRoot = 1, kName };
//     gPage.Build({
//         {kRoot, kNoKey, Popup()},
//         {kNoKey, kRoot, Text(STR_NAME), {At(225, 239), Width(600), FontSize(18)}},
//         {kName, kRoot, TextField(20).OnActivate(OnNameEntered), Box(225, 279, 300, 30)},
//         {kNoKey, kRoot, Button(STR_CANCEL, ReturnToCurrentPage), At(660, 534)},
//     });
//
// Geometry is written for a screen of 1024 x 768 and scaled to the real one. The ready-made items are in theme.h.
#pragma once

#include <initializer_list>

#include "gui/setup/items/item_tree.h"
#include "gui/toolkit/properties.h"

// One property, or a list of them in which a later one overrides an earlier one.
class Properties {
public:
    Properties();
    Properties(PROPERTY_ID id, int64_t value);
    Properties(PROPERTY_ID id, const EFI_GUID& guid);
    Properties(std::initializer_list<Properties> parts);
    Properties(const Properties& other);
    ~Properties();

    // What it points to must outlive the page.
    static Properties Pointer(PROPERTY_ID id, const void* pointer);

    void Append(const Properties& more);
    // With the geometry multiplied by the screen's scale factors.
    std::vector<PROPERTY_NODE> Scaled() const;
    // The same for this list followed by `more`, without joining them first: every row of a page comes this way.
    std::vector<PROPERTY_NODE> ScaledWith(const Properties& more) const;

private:
    std::vector<PROPERTY_NODE> nodes_;
};

Properties At(int32_t x, int32_t y);
Properties Size(int32_t width, int32_t height);
Properties Width(int32_t width);
Properties Box(int32_t x, int32_t y, int32_t width, int32_t height);
// The same for a picture that must keep its shape on a wide screen: it is narrowed about its middle.
Properties IconBox(int32_t x, int32_t y, int32_t width, int32_t height);

// A named place in a page's table: on a screen of 1024 x 768, within its parent.
struct PageBox {
    int32_t x, y, width, height;
};
Properties Place(const PageBox& box);
// Where every page puts the board's logo.
Properties LogoBox();
Properties FontSize(int32_t pixels);
Properties TextColor(uint32_t color);
Properties BackColor(uint32_t color);

// The description of an item. Each modifier gives the description back, so that they can be chained.
class Item {
public:
    explicit Item(LAYOUT_TYPE layoutType, VALUE_TYPE valueType = VALUE_TYPE_NONE);
    Item(const Item& other);
    ~Item();

    Item& With(const Properties& properties);
    Item& String(EFI_STRING_ID stringId);
    Item& Number(int64_t number);
    Item& Tag(uint64_t tag);
    Item& Record(VALUE_RECORD record);
    Item& Tooltip(EFI_STRING_ID stringId);
    // By default labels, fields, lists, switches, clocks, image buttons and tree nodes take the focus.
    Item& Focusable(bool focusable);
    Item& Hidden(bool hidden = true);
    // Leaves the item out of the page, with everything under it.
    Item& Unless(bool leftOut);

    // See ITEM_HANDLERS.
    Item& OnActivate(ItemHandler handler);
    Item& OnUpdate(ItemHandler handler);
    Item& OnEscape(ItemHandler handler);
    Item& OnTick(ItemHandler handler);
    Item& OnShown(ItemHandler handler);
    Item& OnFocus(void (*handler)(GUI_ITEM& item, bool gained));
    Item& OnHover(void (*handler)(GUI_ITEM& item, bool entered));
    Item& OnEvent(bool (*handler)(GUI_ITEM& item, uint32_t code, void* value));

    // Null when it is left out.
    std::unique_ptr<GUI_ITEM> Make(const Properties& properties) const;

private:
    LAYOUT_TYPE layoutType_;
    VALUE_TYPE valueType_;
    bool focusable_;
    bool hidden_ = false;
    bool leftOut_ = false;
    ITEM_HANDLERS handlers_;
    OWN_ITEM_DATA own_;
    Properties properties_;
};

// As a key: nothing refers to the item. As a parent key: the item is the root.
constexpr uint32_t kNoKey = 0;

// A parent stands before its children, and the root first.
struct PAGE_DESCRIPTOR {
    uint32_t key;
    uint32_t parentKey;
    Item item;
    Properties properties{};
};

std::unique_ptr<GUI_ITEM> BuildItemTree(std::initializer_list<PAGE_DESCRIPTOR> table);

// For rows made at run time. The next RefreshTree or ShowPage gives the new item its widget.
GUI_ITEM& AppendItem(GUI_ITEM& parent, const Item& item, const Properties& properties = {});

#include "gui/setup/items/page_table.h"

#include "gui/setup/items/property_list.h"
#include "platform/build_settings.h"

namespace {

bool TakesFocus(LAYOUT_TYPE type) {
    switch (type) {
    case LAYOUT_LABEL:
    case LAYOUT_CHECK_BOX:
    case LAYOUT_LIST_BOX:
    case LAYOUT_EDIT_BOX:
    case LAYOUT_COMBO_BOX:
    case LAYOUT_VALUE_TEXT_BUTTON:
    case LAYOUT_CLOCK:
    case LAYOUT_IMAGE_BUTTON:
    case LAYOUT_ICON_TEXT:
    case LAYOUT_TREE: return true;
    default: return false;
    }
}

}  // namespace

// The special members are out of line because every table row would otherwise carry its own copy of them.
Properties::Properties() = default;
Properties::Properties(const Properties&) = default;
Properties::~Properties() = default;

Properties::Properties(PROPERTY_ID id, int64_t value) : nodes_{PROPERTY_NODE::Make(id, static_cast<uint32_t>(value))} {}

Properties::Properties(PROPERTY_ID id, const EFI_GUID& guid) : nodes_{PROPERTY_NODE::Make(id, guid)} {}

Properties::Properties(std::initializer_list<Properties> parts) {
    // Rows are made of many small parts: one block for them all.
    size_t count = 0;
    for (const Properties& part : parts) count += part.nodes_.size();
    nodes_.reserve(count);
    for (const Properties& part : parts) Append(part);
}

Properties Properties::Pointer(PROPERTY_ID id, const void* pointer) {
    Properties properties;
    properties.nodes_.push_back(PROPERTY_NODE::Make(id, pointer));
    return properties;
}

void Properties::Append(const Properties& more) { nodes_.insert(nodes_.end(), more.nodes_.begin(), more.nodes_.end()); }

std::vector<PROPERTY_NODE> Properties::Scaled() const { return ScaledWith({}); }

std::vector<PROPERTY_NODE> Properties::ScaledWith(const Properties& more) const {
    std::vector<PROPERTY_NODE> scaled;
    BuildPropertyList(scaled, nodes_, more.nodes_);
    return scaled;
}

Properties At(int32_t x, int32_t y) { return {{PROP_X, x}, {PROP_Y, y}}; }
Properties Size(int32_t width, int32_t height) { return {{PROP_WIDTH, width}, {PROP_HEIGHT, height}}; }
Properties Width(int32_t width) { return {PROP_WIDTH, width}; }
Properties Box(int32_t x, int32_t y, int32_t width, int32_t height) { return {At(x, y), Size(width, height)}; }

Properties Place(const PageBox& box) { return Box(box.x, box.y, box.width, box.height); }

Properties LogoBox() { return Box(kFrameLogoBox[0], kFrameLogoBox[1], kFrameLogoBox[2], kFrameLogoBox[3]); }

Properties FontSize(int32_t pixels) { return {PROP_FONT_SIZE, pixels}; }
Properties TextColor(uint32_t color) { return {PROP_FORE_COLOR, color}; }
Properties BackColor(uint32_t color) { return {PROP_BACK_COLOR, color}; }

Item::Item(LAYOUT_TYPE layoutType, VALUE_TYPE valueType)
    : layoutType_(layoutType), valueType_(valueType), focusable_(TakesFocus(layoutType)) {}
Item::Item(const Item&) = default;
Item::~Item() = default;

Item& Item::With(const Properties& properties) {
    properties_.Append(properties);
    return *this;
}

Item& Item::String(EFI_STRING_ID stringId) {
    own_.stringId = stringId;
    return *this;
}

Item& Item::Number(int64_t number) {
    own_.number = number;
    return *this;
}

Item& Item::Tag(uint64_t tag) {
    own_.tag = tag;
    return *this;
}

Item& Item::Record(VALUE_RECORD record) {
    own_.record = std::move(record);
    return *this;
}

Item& Item::Tooltip(EFI_STRING_ID stringId) {
    own_.tooltip = stringId;
    return With({PROP_REPORT_HOVER, true});
}

Item& Item::Focusable(bool focusable) {
    focusable_ = focusable;
    return *this;
}

Item& Item::Hidden(bool hidden) {
    hidden_ = hidden;
    return *this;
}

Item& Item::Unless(bool leftOut) {
    leftOut_ = leftOut;
    return *this;
}

Item& Item::OnActivate(ItemHandler handler) {
    handlers_.activate = handler;
    return *this;
}

Item& Item::OnUpdate(ItemHandler handler) {
    handlers_.update = handler;
    return *this;
}

Item& Item::OnEscape(ItemHandler handler) {
    handlers_.escape = handler;
    return *this;
}

Item& Item::OnTick(ItemHandler handler) {
    handlers_.tick = handler;
    return *this;
}

Item& Item::OnShown(ItemHandler handler) {
    handlers_.shown = handler;
    return *this;
}

Item& Item::OnFocus(void (*handler)(GUI_ITEM&, bool)) {
    handlers_.focus = handler;
    return *this;
}

Item& Item::OnHover(void (*handler)(GUI_ITEM&, bool)) {
    handlers_.hover = handler;
    return With({PROP_REPORT_HOVER, true});
}

Item& Item::OnEvent(bool (*handler)(GUI_ITEM&, uint32_t, void*)) {
    handlers_.event = handler;
    return *this;
}

std::unique_ptr<GUI_ITEM> Item::Make(const Properties& properties) const {
    if (leftOut_) return nullptr;
    auto item = std::make_unique<GUI_ITEM>();
    item->layoutType = layoutType_;
    item->valueType = valueType_;
    item->focusable = focusable_;
    item->state = hidden_ ? CONTROL_STATE_HIDDEN : CONTROL_STATE_NORMAL;
    item->on = handlers_;
    item->own = own_;
    item->properties = properties_.ScaledWith(properties);
    return item;
}

std::unique_ptr<GUI_ITEM> BuildItemTree(std::initializer_list<PAGE_DESCRIPTOR> table) {
    std::unique_ptr<GUI_ITEM> root;
    for (const PAGE_DESCRIPTOR& row : table) {
        std::unique_ptr<GUI_ITEM> item = row.item.Make(row.properties);
        if (!item) continue;
        item->key = row.key;
        if (!root) {
            root = std::move(item);
        } else if (GUI_ITEM* parent = FindItemByKey(*root, row.parentKey)) {
            AppendChildNode(*parent, std::move(item));
        }
    }
    return root;
}

GUI_ITEM& AppendItem(GUI_ITEM& parent, const Item& item, const Properties& properties) {
    return AppendChildNode(parent, item.Make(properties));
}

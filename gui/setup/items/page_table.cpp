#include "gui/setup/items/page_table.h"

#include "gui/toolkit/application.h"
#include "platform/build_settings.h"

namespace {

int32_t ScaleProperty(uint32_t id, int32_t value) {
    switch (id) {
    case PROP_X:
    case PROP_WIDTH:
    case PROP_CONTENT_X:
    case PROP_TEXT_X:
    case PROP_TEXT_RIGHT_INSET:
    case PROP_ICON_SIZE:
    case PROP_TEXT_WIDTH:
    case PROP_CHART_ORIGIN_X:
    case PROP_CHART_ORIGIN_Y:
    case PROP_MIN_HEIGHT:
    case PROP_TITLE_X:
    case PROP_TITLE_Y:
    case PROP_ARROW_WIDTH:
    case PROP_FIELD_WIDTH: return ScaleX(value);
    case PROP_Y:
    case PROP_HEIGHT:
    case PROP_CONTENT_Y:
    case PROP_FONT_SIZE:
    case PROP_ARROW_HEIGHT:
    case PROP_FIELD_HEIGHT: return ScaleY(value);
    default: return value;
    }
}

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
    const size_t count = nodes_.size() + more.nodes_.size();
    const auto nodeAt = [&](size_t index) -> const PROPERTY_NODE& {
        return index < nodes_.size() ? nodes_[index] : more.nodes_[index - nodes_.size()];
    };
    std::vector<PROPERTY_NODE> scaled;
    scaled.reserve(count);
    for (size_t index = 0; index < count; ++index) {
        const PROPERTY_NODE& node = nodeAt(index);
        // Some controls act on every occurrence of an id, so only the last one may reach them, in its own place.
        bool overridden = false;
        for (size_t later = index + 1; later < count && !overridden; ++later) overridden = nodeAt(later).id == node.id;
        if (overridden) continue;
        const bool isNumber = node.length == sizeof(int32_t);
        scaled.push_back(isNumber ? PROPERTY_NODE::Make(node.id, ScaleProperty(node.id, node.I32())) : node);
    }
    return scaled;
}

Properties At(int32_t x, int32_t y) { return {{PROP_X, x}, {PROP_Y, y}}; }
Properties Size(int32_t width, int32_t height) { return {{PROP_WIDTH, width}, {PROP_HEIGHT, height}}; }
Properties Width(int32_t width) { return {PROP_WIDTH, width}; }
Properties Box(int32_t x, int32_t y, int32_t width, int32_t height) { return {At(x, y), Size(width, height)}; }

Properties Place(const PageBox& box) { return Box(box.x, box.y, box.width, box.height); }

Properties LogoBox() { return Box(kFrameLogoBox[0], kFrameLogoBox[1], kFrameLogoBox[2], kFrameLogoBox[3]); }

Properties IconBox(int32_t x, int32_t y, int32_t width, int32_t height) {
    const auto narrowed = static_cast<int32_t>(static_cast<float>(width) * gGuiScaleY / gGuiScaleX + 0.5f);
    return Box(x + (width - narrowed) / 2, y, narrowed, height);
}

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

#include "gui/setup/items/item_tree.h"

#include <algorithm>

#include "gui/toolkit/view.h"

namespace {

std::vector<std::unique_ptr<GUI_ITEM>> gRemovedItems;

}  // namespace

GUI_ITEM* FindNodeById(GUI_ITEM& root, uint32_t id) {
    for (const auto& child : root.children) {
        if (GUI_ITEM* found = FindItem(*child, [id](const GUI_ITEM& item) { return item.key == id; })) return found;
    }
    return nullptr;
}

GUI_ITEM* FindItemByKey(GUI_ITEM& root, uint32_t key) { return root.key == key ? &root : FindNodeById(root, key); }

GUI_PAGE* PageOfItem(const GUI_ITEM& item) { return item.parent ? PageOfItem(*item.parent) : item.page; }

GUI_ITEM& AppendChildNode(GUI_ITEM& parent, std::unique_ptr<GUI_ITEM> child) {
    child->parent = &parent;
    return *parent.children.emplace_back(std::move(child));
}

void RemoveChildNode(GUI_ITEM& child) {
    if (!child.parent) return;
    auto& siblings = child.parent->children;
    const auto position = std::ranges::find(siblings, &child, &std::unique_ptr<GUI_ITEM>::get);
    std::unique_ptr<GUI_ITEM> removed = std::move(*position);
    siblings.erase(position);
    FreeItemTree(std::move(removed));
}

void RemoveChildNodes(GUI_ITEM& parent) {
    while (!parent.children.empty()) RemoveChildNode(*parent.children.back());
}

void FreeItemTree(std::unique_ptr<GUI_ITEM> root) {
    if (!root) return;
    DetachWidgets(*root);
    root->parent = nullptr;
    root->page = nullptr;
    gRemovedItems.push_back(std::move(root));
}

void ReleaseRemovedItems() { gRemovedItems = decltype(gRemovedItems)(); }

void DetachWidgets(GUI_ITEM& item) {
    CView* view = item.view;
    ForEachItem(item, [](GUI_ITEM& each) {
        // A widget outlives its view's removal while it is handling an event; it must not report after this.
        if (each.widget) each.widget->SetCallback(nullptr);
        each.widget = nullptr;
        each.view = nullptr;
        each.refresh = REFRESH_MODEL;
    });
    if (!view) return;
    if (!view->GetParent()) {
        // A plain view that was never put into the view tree.
        if (item.layoutType == LAYOUT_PLAIN_VIEW) view->Release();
        return;
    }
    view->InvalidateRect();
    view->GetParent()->RemoveChild(view);
}

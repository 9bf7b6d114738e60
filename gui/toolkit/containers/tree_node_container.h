// One node of a tree inside a vertical list: a header with icon, caption and action button, above its items.
#pragma once

#include "gui/toolkit/containers/container.h"
#include "gui/toolkit/layouts/tree_layout.h"
#include "gui/toolkit/text_view.h"

// The value of a node's activation: Enter or the action button act on it, Space or a click on its caption asks for its
// help.
enum TREE_NODE_COMMAND : uint32_t { TREE_NODE_ACT = 0, TREE_NODE_HELP = 3 };

class CTreeNodeContainer final : public CContainer {
public:
    static constexpr CLASS_TAG kTag{u"CTreeNodeContainer"};

    explicit CTreeNodeContainer(CView* parent);

    bool IsExpanded() const { return expanded_; }

    void Draw(SkCanvas& canvas) override;
    bool DrawsContent() const override;
    void OnClick(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    void OnThirdButton(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/, CView* /*hit*/) override {}
    void OnPointerEnter(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    void OnPointerLeave(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    bool OnKeyAction(uint32_t action) override;
    void OnFocus() override;
    void OnBlur() override;
    void OnWidthChanged() override;
    void OnHeightChanged() override;
    void OnNotify(uint32_t code) override;
    void SetProperties(PropertyList properties) override;
    void BindValue(ValueBytes value, uint32_t option = 0) override;
    // Also collapses the node. A node inside another stays hidden until that one expands.
    void SetState(uint32_t state) override;
    CView* GetChildHost() override { return panel_; }

private:
    void ApplyOwnProperty(const PROPERTY_NODE& property);
    void DrawIcon(SkCanvas& canvas, uint16_t id, bool atRightEnd) const;
    void SetExpanded(bool expanded);
    void OnExpandAll(bool expanded);
    void ReportAction(TREE_NODE_COMMAND command);
    void ScrollHeaderIntoSight();
    void ScrollPage(Direction direction);

    // The walk through the visible nodes in the order in which they are shown.
    static CTreeNodeContainer* FindNode(CView* start, Direction direction);
    CTreeNodeContainer* FindChildNode(Direction direction) const;
    CTreeNodeContainer* PreviousNode() const;
    CTreeNodeContainer* NextNode() const;
    // Focuses the neighbour in that direction and gives it; null at the end of the tree.
    CTreeNodeContainer* FocusNeighbour(Direction direction) const;

    CView* panel_;
    Ref<CTreeLayout> layout_ = MakeRef<CTreeLayout>();
    CTextView* caption_ = nullptr;
    uint16_t collapsedIcon_ = 0, expandedIcon_ = 0, actionIcon_ = 0, actionHoverIcon_ = 0;
    bool expandable_ = false;
    bool expanded_ = false;
    bool suppressed_ = false;  // stays hidden when the node around it expands
    bool overAction_ = false;
};

// A scrolling row of items, such as the tabs, along which the keys move the focus.
#pragma once

#include "gui/toolkit/containers/scrolling_container.h"
#include "gui/toolkit/layouts/linear_layout.h"

class CHorizontalListContainer final : public CScrollingContainer {
public:
    static constexpr CLASS_TAG kTag{u"CHorizontalListContainer"};

    explicit CHorizontalListContainer(CView* parent);

    bool OnKeyAction(uint32_t action) override;
    void OnNotify(uint32_t code) override;
    void SetProperties(PropertyList properties) override;

private:
    bool Step(Direction direction);

    Ref<CLinearLayout> layout_ = MakeRef<CLinearLayout>(AXIS_HORIZONTAL);
    bool activateOnFocus_ = false;
    bool wraps_ = true;
};

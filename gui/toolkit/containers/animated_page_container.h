// The root of a popup or a tool page: the focus goes round its children in every direction and never leaves it.
#pragma once

#include "gui/toolkit/containers/page_container.h"

class CAnimatedPageContainer final : public CPageContainer {
public:
    explicit CAnimatedPageContainer(CView* parent) : CPageContainer(parent) {}

    void OnNotify(uint32_t code) override;
    void SetProperties(PropertyList properties) override;

private:
    ScopedTimer secondTimer_;  // such a page gets two timer events a period
};

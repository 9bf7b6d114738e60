// Where the items of the shown page stand, for tests that hold a page against its table.
#pragma once

#include <cstdint>
#include <initializer_list>

#include <gtest/gtest.h>

#include "gui/setup/items/page_display.h"

struct Placed {
    uint32_t key;
    int x, y, width, height;  // on the screen
};

// The view of the item with the key on the shown page. To be called on the firmware's side.
inline Placed Locate(uint32_t key) {
    const GUI_ITEM* item = FindItemByKey(gShownPage->Root(), key);
    if (!item || !item->view) {
        ADD_FAILURE() << "the shown page has no view with the key " << key;
        return {key, -1, -1, 0, 0};
    }
    const CView* view = item->view;
    Placed placed{key, 0, 0, view->GetWidth(), view->GetHeight()};
    for (const CView* each = view; each; each = each->GetParent()) {
        placed.x += each->GetX();
        placed.y += each->GetY();
    }
    return placed;
}

// Every box within a pixel of its place at 1024 x 768.
inline void ExpectPlaces(std::initializer_list<Placed> table) {
    for (const Placed& expected : table) {
        const Placed shown = Locate(expected.key);
        SCOPED_TRACE(expected.key);
        EXPECT_NEAR(shown.x, expected.x, 1);
        EXPECT_NEAR(shown.y, expected.y, 1);
        EXPECT_NEAR(shown.width, expected.width, 1);
        EXPECT_NEAR(shown.height, expected.height, 1);
    }
}

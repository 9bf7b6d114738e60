// The codes that travel up the view tree, from a control to the containers around it.
#pragma once

#include <cstdint>

enum NOTIFICATION : uint32_t {
    NOTIFY_ITEM_ORDER = 3,  // a child changed size or place: apply the item order again
    NOTIFY_KEY_LEFT = 36870,
    NOTIFY_KEY_RIGHT = 36871,
    NOTIFY_KEY_UP = 36872,
    NOTIFY_KEY_DOWN = 36873,
    NOTIFY_ENSURE_VISIBLE = 36876,  // scroll FocusChainView into sight
    NOTIFY_KEY_TAB = 36877,
    NOTIFY_COLLAPSE_ALL = 36878,
    NOTIFY_EXPAND_ALL = 36879,
    NOTIFY_KEY_PAGE_UP = 36880,
    NOTIFY_KEY_PAGE_DOWN = 36881,
    NOTIFY_KEY_HOME = 36882,
    NOTIFY_KEY_END = 36883,
    NOTIFY_CHILD_FOCUSED = 65537,
    NOTIFY_CHILD_BLURRED = 65538,
    NOTIFY_CHILD_HOVERED = 65539,
    NOTIFY_CHILD_UNHOVERED = 65540,
    NOTIFY_REPAINT = 65545,
};

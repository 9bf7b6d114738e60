// The properties that a page can give a control. The comment on each names its value: number (32 bits), colour
// (32-bit ARGB), flag or byte (8 bits), picture (16-bit id within an image set), GUID (16 bytes) or pointer.
#pragma once

#include <cstdint>

enum PROPERTY_ID : uint32_t {
    // Geometry and behaviour of every control.
    PROP_X = 301,                  // number
    PROP_Y = 302,                  // number
    PROP_WIDTH = 303,              // number; also a line graph's sample count
    PROP_HEIGHT = 304,             // number
    PROP_CONTENT_X = 322,          // number: horizontal margin, and x of the inner view
    PROP_CONTENT_Y = 323,          // number: vertical margin, and y of the inner view
    PROP_ALPHA = 329,              // byte
    PROP_AUTO_SIZE_HEIGHT = 330,   // flag
    PROP_AUTO_SIZE_WIDTH = 331,    // flag
    PROP_AUTO_SIZE = 332,          // flag: both axes
    PROP_FOCUSABLE = 335,          // flag
    PROP_TRACK_ACTIVE_LEAF = 366,  // flag: the last focused descendant stays marked as selected
    PROP_DRAW_FILL = 393,          // flag
    PROP_DRAW_FRAME = 394,         // flag
    PROP_DRAW_SHADOW = 395,        // flag
    PROP_KEY_REDIRECT = 409,       // flag: keys go to the next entry of the focus list

    // Colours by display state.
    PROP_FORE_COLOR = 305,  // the normal text colour
    PROP_TEXT_COLOR_FOCUSED = 314,
    PROP_TEXT_COLOR_DISABLED = 315,
    PROP_TEXT_COLOR_HOVER = 316,
    PROP_TEXT_COLOR_FOCUS_HOVER = 317,
    PROP_SELECTED_TEXT_COLOR = 1024,  // selected without having the focus
    PROP_BACK_COLOR = 306,
    PROP_BACK_COLOR_FOCUSED = 336,
    PROP_BACK_COLOR_HOVER = 337,
    PROP_BACK_COLOR_FOCUS_HOVER = 338,
    PROP_BACK_COLOR_DISABLED = 339,
    PROP_FRAME_COLOR_NORMAL = 1000,
    PROP_FRAME_COLOR_FOCUSED = 1001,
    PROP_FRAME_COLOR_DISABLED = 1002,
    PROP_FRAME_COLOR_HOVER = 1003,
    PROP_FRAME_COLOR_FOCUS_HOVER = 1004,
    PROP_FILL_COLOR_NORMAL = 1005,
    PROP_FILL_COLOR_FOCUSED = 1006,
    PROP_FILL_COLOR_DISABLED = 1007,
    PROP_FILL_COLOR_HOVER = 1008,
    PROP_FILL_COLOR_FOCUS_HOVER = 1009,

    // Pictures by display state: either the GUID of a firmware file (_FILE), or the GUID of an image set (_SET) and a
    // picture in it (_ID).
    PROP_IMAGE_FILE = 313,
    PROP_FOCUS_IMAGE_FILE = 324,
    PROP_HOVER_IMAGE_FILE = 326,
    PROP_FOCUS_HOVER_IMAGE_FILE = 327,
    PROP_IMAGE_SET = 367,
    PROP_FOCUS_IMAGE_SET = 368,
    PROP_HOVER_IMAGE_SET = 370,
    PROP_FOCUS_HOVER_IMAGE_SET = 371,
    PROP_IMAGE_ID = 372,
    PROP_FOCUS_IMAGE_ID = 373,
    PROP_HOVER_IMAGE_ID = 375,
    PROP_FOCUS_HOVER_IMAGE_ID = 376,

    // The icon beside a text, by display state.
    PROP_ICON_SET = 377,
    PROP_FOCUS_ICON_SET = 378,
    PROP_HOVER_ICON_SET = 379,
    PROP_FOCUS_HOVER_ICON_SET = 380,
    PROP_DISABLED_ICON_SET = 381,
    PROP_ICON_ID = 382,
    PROP_FOCUS_ICON_ID = 383,
    PROP_HOVER_ICON_ID = 384,
    PROP_FOCUS_HOVER_ICON_ID = 385,
    PROP_DISABLED_ICON_ID = 386,

    // Text.
    PROP_FONT = 309,              // GUID of a loaded font
    PROP_FONT_SIZE = 310,         // number: pixels
    PROP_TEXT_ALIGN = 312,        // byte: 0 left, 1 centred, 2 right
    PROP_TEXT_VALIGN = 328,       // byte: 0 top, 1 centred, 2 bottom
    PROP_TEXT_X = 333,            // number
    PROP_TEXT_RIGHT_INSET = 334,  // number: pixels kept free at the right end
    PROP_MIN_HEIGHT = 402,        // number: least height of a text item

    // Labels and icon texts.
    PROP_TEXT_BOX_AUTO_SIZE = 349,         // flag: the box behind the text follows the text
    PROP_ICON_SIZE = 350,                  // number: width and height
    PROP_TEXT_WIDTH = 351,                 // number: width of the control and the room for its text
    PROP_ICON_LAYOUT = 352,                // byte: ICON_LAYOUT
    PROP_ACTIVATE_ON_FOCUS = 392,          // flag: a label is activated by the focus instead of a click
    PROP_TEXT_BACK_COLOR = 396,            // colour directly behind the text
    PROP_FOCUS_TEXT_BACK_COLOR = 397,      // colour
    PROP_REPORT_WHEN_NOT_FOCUSABLE = 399,  // flag
    PROP_REPORT_HOVER = 401,               // flag
    PROP_WRAP_TEXT = 406,                  // flag, any value: the text keeps its width and grows downwards
    PROP_INDICATOR_ICON = 604,             // picture at the right end of an icon text
    PROP_INDICATOR_HOVER_ICON = 605,       // picture

    // Titled image button.
    PROP_TITLE_X = 403,  // number
    PROP_TITLE_Y = 404,  // number

    // Edit box.
    PROP_REPLACE_ON_FIRST_KEY = 355,  // flag, any value; leaving the field then commits it

    // Check box: a checked and an unchecked picture for each display state.
    PROP_LEGEND_MODE = 398,  // byte: LEGEND_MODE
    PROP_CHECKED_FILE = 501,
    PROP_UNCHECKED_FILE = 502,
    PROP_DISABLED_CHECKED_FILE = 503,
    PROP_DISABLED_UNCHECKED_FILE = 504,
    PROP_HOVER_CHECKED_FILE = 505,
    PROP_HOVER_UNCHECKED_FILE = 506,
    PROP_FOCUS_CHECKED_FILE = 507,
    PROP_FOCUS_UNCHECKED_FILE = 508,
    PROP_FOCUS_HOVER_CHECKED_FILE = 509,
    PROP_FOCUS_HOVER_UNCHECKED_FILE = 510,
    PROP_CHECKED_SET = 539,
    PROP_UNCHECKED_SET = 540,
    PROP_DISABLED_CHECKED_SET = 541,
    PROP_DISABLED_UNCHECKED_SET = 542,
    PROP_HOVER_CHECKED_SET = 543,
    PROP_HOVER_UNCHECKED_SET = 544,
    PROP_FOCUS_HOVER_CHECKED_SET = 545,
    PROP_FOCUS_HOVER_UNCHECKED_SET = 546,
    PROP_FOCUS_CHECKED_SET = 547,
    PROP_FOCUS_UNCHECKED_SET = 548,
    PROP_CHECKED_ID = 549,
    PROP_UNCHECKED_ID = 550,
    PROP_DISABLED_CHECKED_ID = 551,
    PROP_DISABLED_UNCHECKED_ID = 552,
    PROP_FOCUS_HOVER_CHECKED_ID = 553,
    PROP_FOCUS_HOVER_UNCHECKED_ID = 554,
    PROP_HOVER_CHECKED_ID = 555,
    PROP_HOVER_UNCHECKED_ID = 556,
    PROP_FOCUS_CHECKED_ID = 557,
    PROP_FOCUS_UNCHECKED_ID = 558,

    // List box, and the drop-down of a combo box. A row takes the list's colour where its own is 0.
    PROP_CONTENT_AUTO_SIZE = 390,         // flag
    PROP_CLOSE_ON_OUTSIDE_RELEASE = 408,  // flag
    PROP_ONE_LINE_ROWS = 410,             // flag: a row too long for one line is cut, ending in an ellipsis
    PROP_LIST_TEXT_COLOR = 1010,
    PROP_LIST_BACK_COLOR = 1011,
    PROP_LIST_TEXT_COLOR_FOCUSED = 1012,
    PROP_LIST_BACK_COLOR_FOCUSED = 1013,
    PROP_LIST_TEXT_COLOR_HOVER = 1014,
    PROP_LIST_BACK_COLOR_HOVER = 1015,
    PROP_ROW_TEXT_COLOR = 1016,
    PROP_ROW_BACK_COLOR = 1017,
    PROP_ROW_TEXT_COLOR_FOCUSED = 1018,
    PROP_ROW_BACK_COLOR_FOCUSED = 1019,
    PROP_ROW_TEXT_COLOR_HOVER = 1020,
    PROP_ROW_BACK_COLOR_HOVER = 1021,
    PROP_ROW_TEXT_COLOR_FOCUS_HOVER = 1022,
    PROP_ROW_BACK_COLOR_FOCUS_HOVER = 1023,

    // Combo box. Its arrow shows the control's own pictures.
    PROP_OPEN_UPWARD = 391,   // flag: the drop-down opens above the box when there is no room below
    PROP_ARROW_HEIGHT = 512,  // number
    PROP_ARROW_WIDTH = 513,   // number

    // Dial gauge.
    PROP_DIAL_FACE_FILE = 514,    // GUID
    PROP_DIAL_RING_FILE = 515,    // GUID
    PROP_DIAL_NEEDLE_FILE = 516,  // GUID
    PROP_DIAL_START_ANGLE = 517,  // number: degrees
    PROP_DIAL_END_ANGLE = 518,    // number: degrees

    // The editing panel of the date and time editors.
    PROP_FIELD_WIDTH = 527,   // number
    PROP_FIELD_HEIGHT = 528,  // number
    PROP_UP_ARROW_FILE = 519,
    PROP_UP_ARROW_HOVER_FILE = 521,
    PROP_UP_ARROW_FOCUS_FILE = 522,
    PROP_DOWN_ARROW_FILE = 523,
    PROP_DOWN_ARROW_HOVER_FILE = 525,
    PROP_DOWN_ARROW_FOCUS_FILE = 526,
    PROP_SET_BUTTON_FILE = 529,
    PROP_SET_BUTTON_HOVER_FILE = 531,
    PROP_SET_BUTTON_FOCUS_FILE = 532,
    PROP_CANCEL_BUTTON_FILE = 533,
    PROP_CANCEL_BUTTON_HOVER_FILE = 535,
    PROP_CANCEL_BUTTON_FOCUS_FILE = 536,
    PROP_UP_ARROW_SET = 565,
    PROP_UP_ARROW_HOVER_SET = 567,
    PROP_UP_ARROW_FOCUS_SET = 568,
    PROP_DOWN_ARROW_SET = 569,
    PROP_DOWN_ARROW_HOVER_SET = 571,
    PROP_DOWN_ARROW_FOCUS_SET = 573,
    PROP_SET_BUTTON_SET = 574,
    PROP_SET_BUTTON_HOVER_SET = 576,
    PROP_SET_BUTTON_FOCUS_SET = 577,
    PROP_CANCEL_BUTTON_SET = 578,
    PROP_CANCEL_BUTTON_HOVER_SET = 580,
    PROP_CANCEL_BUTTON_FOCUS_SET = 581,
    PROP_UP_ARROW_ID = 582,
    PROP_UP_ARROW_HOVER_ID = 584,
    PROP_UP_ARROW_FOCUS_ID = 585,
    PROP_DOWN_ARROW_ID = 586,
    PROP_DOWN_ARROW_HOVER_ID = 588,
    PROP_DOWN_ARROW_FOCUS_ID = 589,
    PROP_SET_BUTTON_ID = 590,
    PROP_SET_BUTTON_HOVER_ID = 592,
    PROP_SET_BUTTON_FOCUS_ID = 593,
    PROP_CANCEL_BUTTON_ID = 594,
    PROP_CANCEL_BUTTON_HOVER_ID = 596,
    PROP_CANCEL_BUTTON_FOCUS_ID = 597,

    // Line graph and fan-curve chart.
    PROP_CURVE_TABLE = 361,       // pointer to a FAN_CURVE_SET in pixels
    PROP_CHART_ORIGIN_X = 364,    // number
    PROP_CHART_ORIGIN_Y = 365,    // number
    PROP_GRAPH_FORMAT = 387,      // pointer to a GRAPH_FORMAT
    PROP_GRAPH_LINE_COLOR = 389,  // colour

    // Layout of containers: numbers in pixels of a 1024 x 768 screen, which the container scales.
    PROP_LIST_ORIENTATION = 340,    // 0 vertical, 1 horizontal
    PROP_LIST_EXTRA_BREADTH = 341,  // added across the axis of a column scroll panel
    PROP_LAYOUT_LEFT = 342,         // margin x
    PROP_LAYOUT_TOP = 343,          // margin y
    PROP_LAYOUT_PARAM = 344,        // spacing x
    PROP_LAYOUT_SPACING = 345,      // spacing y
    PROP_LIST_START = 346,          // offset of a list's first item
    PROP_LIST_SPACING = 347,        // between a list's items

    // Containers.
    PROP_NAV_MODE = 353,               // byte: NAV_MODE
    PROP_TIMER_PERIOD = 354,           // byte: ticks of 100 ms
    PROP_CLIP_CHILDREN = 405,          // flag, any value
    PROP_ACTIVATE_FOCUSED_ITEM = 388,  // flag: a horizontal list presses Enter on the item it moves to
    PROP_NO_WRAP = 400,                // flag: a horizontal list stops at its ends
    PROP_WHOLE_ITEMS = 411,            // flag: a column scroll panel moves by whole items and shows only those
    PROP_ROW_MODE = 407,               // number: ROW_MODE

    // Tree node: pictures of the control's normal image set.
    PROP_EXPANDABLE = 348,  // flag
    PROP_EXPANDED_ICON = 599,
    PROP_COLLAPSED_ICON = 600,
    PROP_SPARE_ICON = 601,  // accepted, never drawn
    PROP_ACTION_ICON = 602,
    PROP_ACTION_HOVER_ICON = 603,
};

enum ICON_LAYOUT : uint8_t {
    ICON_LAYOUT_NONE = 0,
    ICON_LAYOUT_BEFORE = 1,
    ICON_LAYOUT_AFTER = 2,
    ICON_LAYOUT_ABOVE = 3,  // labels only
};

enum LEGEND_MODE : uint8_t {
    LEGEND_NONE = 0,
    LEGEND_ON_OFF = 1,
    LEGEND_PWM_DC = 2,  // and every higher value
};

// What a page container does with the direction keys that its children pass up. The modes from NAV_MODE_WRAP to
// NAV_MODE_ROW_CLOSED, except NAV_MODE_TAB_CYCLE, move with Left and Right and pass Tab on.
enum NAV_MODE : uint8_t {
    NAV_MODE_WRAP = 0,              // Up and Down move too; wraps around
    NAV_MODE_PASS_AT_ENDS = 1,      // Up and Down move too; at either end the parent gets the key
    NAV_MODE_TAB_CYCLE = 2,         // Tab cycles, Left and Right leave at the ends; so does every mode above 7
    NAV_MODE_ROW_EXIT_DOWN = 3,     // wraps around; the parent gets Down
    NAV_MODE_ROW_EXIT_UP = 4,       // wraps around; the parent gets Up
    NAV_MODE_ROW_EXIT_UP_DOWN = 5,  // wraps around; the parent gets Up and Down
    NAV_MODE_ROW_CLOSED = 6,        // stops at the ends; Up and Down do nothing
    NAV_MODE_TRANSPARENT = 7,       // the parent gets every notification
};

enum ROW_MODE : uint32_t {
    ROW_MODE_PASS_KEYS = 0,      // the row's container gets Left, Right and Tab
    ROW_MODE_CYCLE = 1,          // Left, Right and Tab cycle within the row
    ROW_MODE_CYCLE_ARROWS = 2,   // Left and Right cycle within the row
    ROW_MODE_RIGHT_ALIGNED = 3,  // the same, and the items are placed from the bottom-right corner
};

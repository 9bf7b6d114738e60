// The numbers by which page tables name the class of a widget.
#pragma once

#include <cstdint>

enum LAYOUT_TYPE : uint32_t {
    LAYOUT_TEXT_ITEM = 1001,              // CTextItem
    LAYOUT_LABEL = 1002,                  // CLabel
    LAYOUT_CHECK_BOX = 1003,              // CCheckBox
    LAYOUT_LIST_BOX = 1004,               // CListBox
    LAYOUT_IMAGE = 1005,                  // CImageControl
    LAYOUT_EDIT_BOX = 1006,               // CEditBox
    LAYOUT_PLAIN_VIEW = 1007,             // a CView of the screen's size, without parent
    LAYOUT_COMBO_BOX = 1008,              // CComboBox
    LAYOUT_DIAL_GAUGE = 1009,             // CDialGauge
    LAYOUT_DATE_EDIT = 1010,              // CDateEdit
    LAYOUT_TIME_EDIT = 1011,              // CTimeEdit
    LAYOUT_PROGRESS_BAR = 1012,           // CProgressBar
    LAYOUT_VALUE_TEXT_BUTTON = 1013,      // CValueTextButton
    LAYOUT_NO_WIDGET = 1014,              // a node that shows nothing
    LAYOUT_CLOCK = 1015,                  // CClock
    LAYOUT_LINE_GRAPH = 1016,             // CLineGraph
    LAYOUT_TITLED_IMAGE_BUTTON = 1017,    // CTitledImageButton
    LAYOUT_SEPARATOR = 1018,              // CSeparator
    LAYOUT_BUSY_INDICATOR = 1019,         // CBusyIndicator
    LAYOUT_ANIMATED_IMAGE_BUTTON = 1020,  // CAnimatedImageButton
    LAYOUT_IMAGE_BUTTON = 1021,           // CImageButton
    LAYOUT_ICON_TEXT = 1022,              // CIconText

    LAYOUT_PAGE_CONTAINER = 2001,       // CPageContainer
    LAYOUT_VERTICAL_LIST = 2002,        // CVerticalListContainer
    LAYOUT_HORIZONTAL_LIST = 2003,      // CHorizontalListContainer
    LAYOUT_ITEM_ROW = 2004,             // CItemRow
    LAYOUT_ANIMATED_LIST = 2005,        // CAnimatedListContainer
    LAYOUT_SCROLL_PANEL = 2006,         // CScrollPanel
    LAYOUT_COLUMN_SCROLL_PANEL = 2007,  // CColumnScrollPanel
    LAYOUT_TREE = 2008,                 // CTreeNodeContainer
    LAYOUT_FAN_CURVE_CHART = 2009,      // CFanCurveChart
    LAYOUT_ANIMATED_PAGE = 2010,        // CAnimatedPageContainer
    LAYOUT_SETUP_PAGE = 2011,           // CQuorSetupPageContainer
};

#include "gui/setup/items/widget_factory.h"

#include "gui/toolkit/application.h"
#include "gui/toolkit/containers/animated_list_container.h"
#include "gui/toolkit/containers/animated_page_container.h"
#include "gui/toolkit/containers/column_scroll_panel.h"
#include "gui/toolkit/containers/horizontal_list_container.h"
#include "gui/toolkit/containers/item_row.h"
#include "gui/toolkit/containers/page_container.h"
#include "gui/toolkit/containers/quor_setup_page_container.h"
#include "gui/toolkit/containers/scroll_panel.h"
#include "gui/toolkit/containers/tree_node_container.h"
#include "gui/toolkit/containers/vertical_list_container.h"
#include "gui/toolkit/controls/animated_image_button.h"
#include "gui/toolkit/controls/busy_indicator.h"
#include "gui/toolkit/controls/check_box.h"
#include "gui/toolkit/controls/clock.h"
#include "gui/toolkit/controls/combo_box.h"
#include "gui/toolkit/controls/date_edit.h"
#include "gui/toolkit/controls/dial_gauge.h"
#include "gui/toolkit/controls/edit_box.h"
#include "gui/toolkit/controls/fan_curve_chart.h"
#include "gui/toolkit/controls/icon_text.h"
#include "gui/toolkit/controls/image_button.h"
#include "gui/toolkit/controls/image_control.h"
#include "gui/toolkit/controls/label.h"
#include "gui/toolkit/controls/line_graph.h"
#include "gui/toolkit/controls/list_box.h"
#include "gui/toolkit/controls/progress_bar.h"
#include "gui/toolkit/controls/separator.h"
#include "gui/toolkit/controls/text_item.h"
#include "gui/toolkit/controls/time_edit.h"
#include "gui/toolkit/controls/titled_image_button.h"
#include "gui/toolkit/controls/value_text_button.h"
#include "gui/toolkit/view.h"

namespace {

template <typename Control>
CView* Create(CView* parent) {
    return CreateController<Control>(parent)->GetView();
}

// Outside the view tree: the item that made it owns it, and what is built under it stays off the screen until the
// view is put somewhere.
CView* CreatePlainView() {
    auto* view = new CView(nullptr);
    view->SetWidth(static_cast<int32_t>(gScreenWidth));
    view->SetHeight(static_cast<int32_t>(gScreenHeight));
    return view;
}

}  // namespace

CView* CreateWidget(LAYOUT_TYPE type, CView* parent) {
    switch (type) {
    case LAYOUT_TEXT_ITEM: return Create<CTextItem>(parent);
    case LAYOUT_LABEL: return Create<CLabel>(parent);
    case LAYOUT_CHECK_BOX: return Create<CCheckBox>(parent);
    case LAYOUT_LIST_BOX: return Create<CListBox>(parent);
    case LAYOUT_IMAGE: return Create<CImageControl>(parent);
    case LAYOUT_EDIT_BOX: return Create<CEditBox>(parent);
    case LAYOUT_COMBO_BOX: return Create<CComboBox>(parent);
    case LAYOUT_DIAL_GAUGE: return Create<CDialGauge>(parent);
    case LAYOUT_DATE_EDIT: return Create<CDateEdit>(parent);
    case LAYOUT_TIME_EDIT: return Create<CTimeEdit>(parent);
    case LAYOUT_PROGRESS_BAR: return Create<CProgressBar>(parent);
    case LAYOUT_VALUE_TEXT_BUTTON: return Create<CValueTextButton>(parent);
    case LAYOUT_CLOCK: return Create<CClock>(parent);
    case LAYOUT_LINE_GRAPH: return Create<CLineGraph>(parent);
    case LAYOUT_TITLED_IMAGE_BUTTON: return Create<CTitledImageButton>(parent);
    case LAYOUT_SEPARATOR: return Create<CSeparator>(parent);
    case LAYOUT_BUSY_INDICATOR: return Create<CBusyIndicator>(parent);
    case LAYOUT_ANIMATED_IMAGE_BUTTON: return Create<CAnimatedImageButton>(parent);
    case LAYOUT_IMAGE_BUTTON: return Create<CImageButton>(parent);
    case LAYOUT_ICON_TEXT: return Create<CIconText>(parent);
    case LAYOUT_FAN_CURVE_CHART: return Create<CFanCurveChart>(parent);
    case LAYOUT_PAGE_CONTAINER: return Create<CPageContainer>(parent);
    case LAYOUT_VERTICAL_LIST: return Create<CVerticalListContainer>(parent);
    case LAYOUT_HORIZONTAL_LIST: return Create<CHorizontalListContainer>(parent);
    case LAYOUT_ITEM_ROW: return Create<CItemRow>(parent);
    case LAYOUT_ANIMATED_LIST: return Create<CAnimatedListContainer>(parent);
    case LAYOUT_SCROLL_PANEL: return Create<CScrollPanel>(parent);
    case LAYOUT_COLUMN_SCROLL_PANEL: return Create<CColumnScrollPanel>(parent);
    case LAYOUT_TREE: return Create<CTreeNodeContainer>(parent);
    case LAYOUT_ANIMATED_PAGE: return Create<CAnimatedPageContainer>(parent);
    case LAYOUT_SETUP_PAGE: return Create<CQuorSetupPageContainer>(parent);
    case LAYOUT_PLAIN_VIEW: return CreatePlainView();
    case LAYOUT_NO_WIDGET: break;
    }
    return nullptr;
}

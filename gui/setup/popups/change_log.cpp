#include "gui/setup/popups/change_log.h"

#include <algorithm>

#include "engine/core/hii_strings.h"
#include "gui/setup/forms/setting_texts.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/theme.h"
#include "platform/runtime/variables.h"
#include "resources/string_ids.h"

namespace {

// Where the frame's items stand on a screen of 1024 x 768.
constexpr PageBox kBandBox{0, 229, 1024, 410};
constexpr PageBox kColumnBox{256, 239, 512, 360};

constexpr int32_t kSeparatorHeight = 10, kListHeight = 240;
constexpr PageBox kOkBox{498, 594, 130, 35};
constexpr PageBox kCancelBox{638, 594, 130, 35};

// Terminated UTF-16 lines, one after another.
constexpr char16_t kLogName[] = u"BiosEventLog";
constexpr uint32_t kLogAttributes =
    EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_RUNTIME_ACCESS;
// The operating system can write the variable, and every line shown costs a widget.
constexpr size_t kMostLines = 1000;
constexpr size_t kLongestLine = 200;

GUI_PAGE gChangeLogPopup;

std::vector<std::u16string> FillChangeLogList() {
    const std::vector<char16_t> stored =
        ReadVariableAsArray<char16_t>(kLogName, GuiVariableGuid).value_or(std::vector<char16_t>());
    std::vector<std::u16string> lines;
    for (std::u16string_view rest(stored.data(), stored.size()); !rest.empty() && lines.size() < kMostLines;) {
        const size_t length = std::min(rest.find(u'\0'), rest.size());
        lines.emplace_back(rest.substr(0, std::min(length, kLongestLine)));
        rest.remove_prefix(std::min(length + 1, rest.size()));
    }
    if (lines.empty()) lines.push_back(SetupText(STR_NO_CHANGES));
    return lines;
}

void BuildChangeLogPage() {
    BuildChangesPage(gChangeLogPopup, STR_LAST_MODIFIED_TITLE, STR_LAST_MODIFIED_HINT, {});
    SetItemLines(gChangeLogPopup[kChangesList], FillChangeLogList());
}

}  // namespace

void BuildChangesPage(GUI_PAGE& page, EFI_STRING_ID title, EFI_STRING_ID message, ItemHandler onOk) {
    const uint32_t cancelKey = onOk ? kChangesSecondButton : kChangesFirstButton;
    page.Build({
        {kChangesRoot, kNoKey, Popup()},
        {kChangesDimmer, kChangesRoot, Dimmer()},
        {kChangesBand, kChangesRoot, Band(kBandBox.y, kBandBox.height)},
        {kChangesColumn, kChangesRoot, Flow(), Place(kColumnBox)},
        {kChangesTitle, kChangesColumn, Title(title), {Width(kColumnBox.width), FontSize(kTitleSize)}},
        {kChangesMessage, kChangesColumn, Text(message), {Width(kColumnBox.width), FontSize(kTextSize)}},
        {kChangesSeparator, kChangesColumn, Separator(), Size(kColumnBox.width, kSeparatorHeight)},
        {kChangesList, kChangesColumn, ListBox(), Size(kColumnBox.width, kListHeight)},
        {kChangesFirstButton, kChangesRoot, Button(STR_OK, onOk).Unless(!onOk), Place(kOkBox)},
        {cancelKey, kChangesRoot, Button(STR_CANCEL, ReturnToCurrentPage), Place(kCancelBox)},
    });
}

EFI_STATUS WriteChangeLog(const EFI_TIME& time, const std::vector<std::u16string>& lines) {
    std::u16string log = TimeStampLine(time);
    for (const std::u16string& line : lines) log += u'\0' + line;
    return WriteVariable(kLogName, GuiVariableGuid, kLogAttributes, MakeTextValue(log));
}

// Built anew at every opening: the log may have been written since.
void OnLastModifiedLabel() {
    BuildChangeLogPage();
    ShowPage(gChangeLogPopup);
}

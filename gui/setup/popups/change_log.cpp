#include "gui/setup/popups/change_log.h"

#include <algorithm>

#include "engine/core/hii_strings.h"
#include "gui/setup/forms/setting_texts.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/theme.h"
#include "platform/runtime/variables.h"
#include "resources/string_ids.h"

namespace {

enum : uint32_t { kRoot = 1, kColumn, kList };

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
    gChangeLogPopup.Build({
        {kRoot, kNoKey, Popup()},
        {kNoKey, kRoot, Dimmer()},
        {kNoKey, kRoot, Band(229, 410)},
        {kColumn, kRoot, Flow(), Box(256, 239, 512, 350)},
        {kNoKey, kColumn, Title(STR_LAST_MODIFIED_TITLE), Width(512)},
        {kNoKey, kColumn, Text(STR_LAST_MODIFIED_HINT), Width(512)},
        {kNoKey, kColumn, Separator(), Size(512, 10)},
        {kList, kColumn, ListBox(), Size(512, 240)},
        {kNoKey, kRoot, Button(STR_CANCEL, ReturnToCurrentPage), At(638, 594)},
    });
    SetItemLines(gChangeLogPopup[kList], FillChangeLogList());
}

}  // namespace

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

#include "gui/setup/forms/special_rows.h"

#include <algorithm>
#include <cstring>

#include "engine/boot/driver_health.h"
#include "engine/boot/options/boot_menu.h"
#include "engine/boot/options/legacy_groups.h"
#include "engine/boot/options/order_pages.h"
#include "engine/boot/security/hdd_security.h"
#include "engine/core/callbacks.h"
#include "engine/core/forms/form_sets.h"
#include "engine/core/graphical_setup.h"
#include "engine/core/hii_strings.h"
#include "engine/core/opcodes.h"
#include "engine/core/questions.h"
#include "engine/core/setup_data.h"
#include "engine/core/setup_tables.h"
#include "engine/core/variable_cache.h"
#include "engine/textui/title_strings.h"
#include "gui/setup/forms/question_rows.h"
#include "gui/setup/forms/question_values.h"
#include "gui/setup/forms/special_actions.h"
#include "platform/runtime/byte_reader.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/print.h"
#include "platform/uefi/private/special_control.h"
#include "platform/uefi/private/variable_indexes.h"
#include "resources/string_ids.h"

namespace {

// Tells a driver that a template of its form is about to be expanded.
constexpr uint64_t kExpansionNotice = static_cast<uint64_t>(-2);
// The count comes from a variable; no list is this long, and a row costs memory and time.
constexpr uint16_t kMostEntries = 256;

struct LegacyGroupPrompt {
    uint16_t bbsDeviceType;
    EFI_STRING_ID prompt;
};
constexpr LegacyGroupPrompt kLegacyGroupPrompts[] = {
    {0x01, STR_FLOPPY_PRIORITIES}, {0x02, STR_HARD_DRIVE_PRIORITIES}, {0x03, STR_OPTICAL_PRIORITIES},
    {0x04, STR_PCMCIA_PRIORITIES}, {0x05, STR_USB_PRIORITIES},        {0x06, STR_NETWORK_PRIORITIES},
    {0x80, STR_BEV_PRIORITIES},
};

uint16_t gDynamicPagesParent;

// The record with its default values, and after it the opcodes from its condition to the end of its question.
std::vector<uint64_t> CopyControl(const CONTROL_INFO& control) {
    const size_t width = control.recordDefaultWidth;
    const size_t recordSize = sizeof(CONTROL_INFO) + 2 * width + (width + sizeof(uint16_t)) * control.extraDefaultCount;
    const auto* first = reinterpret_cast<const uint8_t*>(control.condition);
    const auto* question = reinterpret_cast<const uint8_t*>(control.question);
    const auto* end = reinterpret_cast<const uint8_t*>(SkipScope(control.question));

    std::vector<uint64_t> storage((recordSize + (end - first)) / sizeof(uint64_t) + 1);
    auto* bytes = reinterpret_cast<uint8_t*>(storage.data());
    std::memcpy(bytes, &control, recordSize);
    std::memcpy(bytes + recordSize, first, end - first);
    auto& copy = *reinterpret_cast<CONTROL_INFO*>(bytes);
    copy.condition = reinterpret_cast<const Opcode*>(bytes + recordSize);
    copy.question = reinterpret_cast<const Opcode*>(bytes + recordSize + (question - first));
    return storage;
}

const Opcode* FindComparison(const CONTROL_INFO& control, uint32_t& variableIndex, const SPECIAL_CONTROL*& record) {
    variableIndex = GetConditionVariable(control);
    return FindSpecialControlRecord(control, variableIndex, record);
}

// False when memory is too short to follow the copy's conditions to its comparison.
bool SetEntryNumber(CONTROL_INFO& copy, uint16_t entry) {
    uint32_t variableIndex;
    const SPECIAL_CONTROL* record;
    const Opcode* comparison = FindComparison(copy, variableIndex, record);
    if (comparison == nullptr) return false;
    const size_t offset = comparison->OpCode == EFI_IFR_EQ_ID_VAL_OP ? offsetof(EFI_IFR_EQ_ID_VAL, Value)
                                                                     : sizeof(EFI_IFR_EQ_ID_VAL_LIST);
    std::memcpy(reinterpret_cast<uint8_t*>(const_cast<Opcode*>(comparison)) + offset, &entry, sizeof(entry));
    return true;
}

uint16_t CountEntries(uint32_t variableIndex) {
    const VARIABLE_INFO* variable = VariableAt(variableIndex);
    if (variable && std::u16string_view(variable->name) == u"PlatformLangCodes") return 1;
    if (variableIndex == kAddInFormsVariable) RefreshVariable(variableIndex);
    uint16_t count = 0;
    ReadQuestionValue(variableIndex, 0, sizeof(count), &count);
    return std::min(count, kMostEntries);
}

void FillOptions(CONTROL_INFO& copy, SpecialType type, uint16_t entry) {
    OpcodeAs<EFI_IFR_QUESTION_HEADER>(const_cast<Opcode*>(copy.question)).VarStoreInfo = entry * sizeof(uint16_t);
    if (type == SpecialType::BootOption && copy.variableIndex == kBootOrderVariable) {
        FillBootOrderOptions(&copy, entry);
    } else if (type == SpecialType::DriverOrder && copy.variableIndex == kDriverOrderVariable) {
        FillDriverOrderOptions(&copy, entry);
    } else if (type == SpecialType::LegacyGroup) {
        FillLegacyGroupOptions(&copy, entry);
    } else if (type == SpecialType::Language) {
        FillLanguageOptions(&copy);
    }
}

std::optional<std::u16string> GetLegacyGroupPrompt(uint16_t entry) {
    const BOOT_OPTION_ENTRY* group = FindLegacyGroup(entry);
    if (!group) return std::nullopt;
    const auto* known =
        std::ranges::find(kLegacyGroupPrompts, group->BbsDeviceType(), &LegacyGroupPrompt::bbsDeviceType);
    if (known == std::end(kLegacyGroupPrompts)) return SetupText(STR_UNKNOWN_PRIORITIES);
    // USB drives that emulate a hard disk come as a hard-drive group of that name.
    const bool isUsb = known->prompt == STR_HARD_DRIVE_PRIORITIES && group->name == u"USB";
    return SetupText(isUsb ? EFI_STRING_ID{STR_USB_PRIORITIES} : known->prompt);
}

// The list is a 16-bit count and then, for each form, its package list, its title and its form id.
std::optional<std::u16string> LinkToAddInForm(CONTROL_INFO& link, uint16_t entry) {
    constexpr size_t kEntrySize = sizeof(uint64_t) + 2 * sizeof(uint16_t);
    const std::vector<uint8_t> list = GetCachedVariable(kAddInFormsVariable);
    ByteReader in(list);
    in.Skip(sizeof(uint16_t) + entry * kEntrySize);
    const auto handle = reinterpret_cast<EFI_HII_HANDLE>(in.U64());
    const uint16_t title = in.U16();
    const uint16_t formId = in.U16();
    if (in.Overran()) return std::nullopt;
    for (const PAGE_INFO* page : Pages()) {
        if (!IsPagePresent(*page) || page->hiiHandle != handle || page->formId != formId) continue;
        link.hiiHandle = handle;
        link.help = 0;
        link.destinationPageIndex = page->pageIndex;
        return HiiText(handle, title);
    }
    return std::nullopt;
}

// In the order in which the firmware lists the form sets, so that one that a driver rebuilt keeps its place.
PAGE_INFO* FindDynamicPage(uint16_t entry) {
    for (const FORMSET_ENTRY& formSet : gFormSets) {
        for (PAGE_INFO* page : Pages()) {
            const bool isDynamic = IsPagePresent(*page) && (page->flags & PAGE_FLAG_DYNAMIC) != 0;
            if (isDynamic && page->hiiHandle == formSet.hiiHandle && entry-- == 0) return page;
        }
    }
    return nullptr;
}

std::optional<std::u16string> LinkToDriverFormSet(CONTROL_INFO& link, uint16_t entry) {
    PAGE_INFO* page = FindDynamicPage(entry);
    if (!page) return std::nullopt;
    uint16_t title;
    link.help = 0;
    GetFormSetTitleHelp(page->hiiHandle, title, link.help, &FormSetOfPage(*page).guid);
    link.destinationPageIndex = page->pageIndex;
    page->parentPageIndex = link.pageIndex;
    return HiiText(page->hiiHandle, page->title);
}

std::optional<std::u16string> SelectDriveAndGetName(uint16_t entry) {
    const HDD_SECURITY_DRIVE* drive = GetHddSecurityDrive(entry);
    if (!drive) return std::nullopt;
    SelectSecurityDrive(entry);
    return HiiText(drive->hiiHandle, drive->displayName);
}

// Nothing when the template's own prompt is to stay.
std::optional<std::u16string> SetSpecialPrompt(CONTROL_INFO& link, SpecialType type, uint16_t entry) {
    switch (type) {
    case SpecialType::BootOption: return GetBootMenuEntryName(entry, false);
    case SpecialType::AddInForm: return LinkToAddInForm(link, entry);
    case SpecialType::LegacyGroup: return GetLegacyGroupPrompt(entry);
    case SpecialType::HddSecurity: return SelectDriveAndGetName(entry);
    case SpecialType::DriverFormSet: return LinkToDriverFormSet(link, entry);
    case SpecialType::DriverHealth: return GetDriverHealthItemText(entry);
    case SpecialType::DriverHealthController: return GetControllerNameText(entry);
    default: return std::nullopt;
    }
}

void AppendEntryRow(GUI_ITEM& list, const CONTROL_INFO& control, SpecialType type, uint16_t entry) {
    std::vector<uint64_t> storage = CopyControl(control);
    auto& copy = *reinterpret_cast<CONTROL_INFO*>(storage.data());
    // Short of memory the entry is left out, as one that its template cannot make.
    if (!SetEntryNumber(copy, entry)) return;

    std::optional<std::u16string> prompt;
    if (copy.type == CONTROL_TYPE_POPUP_SELECT) {
        prompt = NumberPrompt(GetPromptText(copy), entry + 1);
        FillOptions(copy, type, entry);
    } else if (copy.IsLink()) {
        prompt = SetSpecialPrompt(copy, type, entry);
        // Such a link would lead nowhere: the entry is hidden, or its form set has no page.
        if (!prompt && (type == SpecialType::BootOption || type == SpecialType::DriverFormSet)) return;
    }

    // Stored as the copy's own prompt, so that whatever reads the question (a favourite, the summary, a search)
    // names the entry as its row does.
    const EFI_STRING_ID promptId = prompt ? SharedStringAllLanguages(copy.hiiHandle, *prompt) : kNoString;
    if (promptId != kNoString) OpcodeAs<EFI_IFR_STATEMENT_HEADER>(const_cast<Opcode*>(copy.question)).Prompt = promptId;

    GUI_ITEM* row = BuildQuestionRow(list, copy);
    if (!row) return;
    row->controlCopy = std::move(storage);
    // Without room for the string the row still shows its entry.
    if (prompt && promptId == kNoString && !row->children.empty()) row->children.front()->own.text = std::move(prompt);
    if (type == SpecialType::DriverFormSet) {
        row->own.text = HiiText(PageAt(copy.destinationPageIndex)->hiiHandle, copy.help);
    }
}

}  // namespace

bool IsSpecialTemplate(const CONTROL_INFO& control) {
    return control.question && control.condition && control.condition < control.question &&
           GetSpecialControlValue(control) == kSpecialTemplate;
}

bool OutlivesFormSetChanges(const CONTROL_INFO& templateControl) {
    uint32_t variableIndex;
    const SPECIAL_CONTROL* record;
    if (templateControl.IsLink() || !FindComparison(templateControl, variableIndex, record)) return false;
    return !record->Is(SpecialType::AddInForm) && !record->Is(SpecialType::DriverFormSet);
}

void ExpandSpecialControl(GUI_ITEM& list, const CONTROL_INFO& control) {
    uint32_t variableIndex;
    const SPECIAL_CONTROL* record;
    if (!FindComparison(control, variableIndex, record)) return;
    if (record->flags & kSpecialNotify) {
        ForgetReusedStrings();  // The driver may change its strings.
        SendQuestionChanged(control.hiiHandle, control.questionId, kExpansionNotice);
    }
    if (record->Is(SpecialType::DriverFormSet)) gDynamicPagesParent = control.pageIndex;

    const bool listsBootMenu = (variableIndex == kBootOptionCountVariable || variableIndex == kBootMenuCountVariable) &&
                               control.type != CONTROL_TYPE_POPUP_SELECT;
    const uint16_t count = CountEntries(variableIndex);
    if (!listsBootMenu) {
        for (uint16_t entry = 0; entry < count; ++entry) AppendEntryRow(list, control, record->type, entry);
        return;
    }
    // The rows keep their entries' numbers, by which they boot, but stand in the boot order.
    for (const size_t entry : BootMenuEntriesInBootOrder()) {
        if (entry >= count || IsBootMenuEntryDisabled(entry, false, false)) continue;
        AppendEntryRow(list, control, record->type, static_cast<uint16_t>(entry));
    }
}

std::u16string NumberPrompt(std::u16string_view prompt, uint32_t number) {
    constexpr size_t kMostWidthDigits = 2;
    for (size_t start = prompt.find(u'%'); start != prompt.npos; start = prompt.find(u'%', start + 1)) {
        const size_t letter = prompt.find_first_not_of(u"0123456789", start + 1);
        if (letter == prompt.npos || letter - start - 1 > kMostWidthDigits) continue;
        if (std::u16string_view(u"diuxX").find(prompt[letter]) == prompt.npos) continue;
        return Format(u"%s%s%s", prompt.substr(0, start), Format(prompt.substr(start, letter + 1 - start), number),
                      prompt.substr(letter + 1));
    }
    return std::u16string(prompt);
}

uint16_t DynamicPagesParent() { return gDynamicPagesParent; }

void ForgetDynamicPagesParent() { gDynamicPagesParent = kMainPageIndex; }

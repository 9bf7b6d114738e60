#include "engine/core/forms/compiled_pages.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/core/forms/form_set_parser.h"
#include "engine/core/forms/main_page.h"
#include "engine/core/forms/question_parser.h"
#include "engine/core/forms/refresh_events.h"
#include "engine/core/forms/table_editing.h"
#include "platform/runtime/fallible.h"

namespace {

CONTROL_INFO CompiledHead(uint32_t offset) {
    CONTROL_INFO head{};
    const auto record = CompiledControlRecord(offset);
    if (!record.empty()) std::memcpy(&head, record.data(), sizeof head);
    return head;
}

bool HasCompiledLength(const FORMSET_ENTRY& entry) {
    for (size_t identity = 1; identity < gCompiledFormSetList.size(); ++identity) {
        if (gCompiledFormSetList[identity] != entry.identity) continue;
        if (identity > gFormSetPackageLengths.size()) return false;
        if (gFormSetPackageLengths[identity - 1] != entry.package.Bytes().size()) return false;
    }
    return true;
}

// A package of the same length may still be another one, and an offset into the middle of an opcode would undo all that
// ValidateFormPackage has checked.
bool OffsetsHitOpcodes(const FORMSET_ENTRY& entry, std::span<FORMSET_ENTRY* const> formSetOfPage) {
    const std::span<const uint8_t> package = entry.package.Bytes();
    std::vector<uint8_t> isOpcode;
    // Without room to check, the package is taken for another one and parsed.
    if (!TryResize(isOpcode, package.size())) return false;
    isOpcode[0] = true;  // Stands for none.
    for (const Opcode* opcode : OpcodesInScope(entry.package.FormSet())) {
        isOpcode[static_cast<size_t>(OpcodeBytes(opcode).data() - package.data())] = true;
    }
    const auto hits = [&](uint64_t offset) { return offset < isOpcode.size() && isOpcode[offset]; };

    for (size_t page = 0; page < gCompiledPageList.size(); ++page) {
        if (formSetOfPage[page] != &entry) continue;
        for (const uint32_t control : gCompiledPageList[page].controlOffsets) {
            const OpcodeOffsets offsets = CompiledOpcodeOffsets(control);
            if (!hits(offsets.question) || !hits(offsets.condition)) return false;
            const bool isRule = CompiledHead(control).type == CONTROL_TYPE_RULE;
            if (!isRule && offsets.question != 0 && offsets.condition > offsets.question) return false;
        }
    }
    return true;
}

void BindControl(CONTROL_INFO& control, OpcodeOffsets offsets, const FORMSET_ENTRY& entry) {
    control.hiiHandle = entry.hiiHandle;
    const Opcode* opcode = offsets.question != 0 ? entry.package.OpcodeAt(offsets.question) : nullptr;
    if (offsets.condition != 0) control.condition = entry.package.OpcodeAt(offsets.condition);
    // A validity check's record names its own check in the question's place; without a condition of its own, the
    // check is its condition.
    if (control.IsValidityCheck()) {
        control.SetValidityOpcode(IsValidityOpcode(opcode) ? opcode : nullptr);
        if (control.condition == nullptr) control.condition = control.ValidityOpcode();
    } else {
        control.question = opcode;
    }
    if (control.question != nullptr && control.question->OpCode == EFI_IFR_CHECKBOX_OP) {
        control.type = GetCheckBoxType(control.question);
    }
    if ((control.flags & CONTROL_FLAG_REFRESH_EVENT) != 0) RegisterRefreshEvent(control);

    // Index 0 also stands for no storage, which must not bind that variable.
    const bool namesVarStore =
        IsQuestionOpcode(control.question) && OpcodeAs<EFI_IFR_QUESTION_HEADER>(control.question).VarStoreId != 0;
    VARIABLE_INFO* variable = control.variableIndex != 0 || namesVarStore ? VariableAt(control.variableIndex) : nullptr;
    if (variable != nullptr && variable->hiiHandle == nullptr) variable->hiiHandle = entry.hiiHandle;
}

// Its parent and its links still hold compiled page indexes afterwards. Nothing when memory is short.
std::optional<uint16_t> AppendCompiledPage(const CompiledPage& compiled, const FORMSET_ENTRY* entry) {
    std::vector<CONTROL_INFO*> controls;
    if (!TryReserve(controls, compiled.controlOffsets.size()) || !ReservePages(1)) return std::nullopt;
    for (const uint32_t offset : compiled.controlOffsets) {
        CONTROL_INFO* control = CopyCompiledControl(offset);
        if (control == nullptr) return std::nullopt;
        controls.push_back(control);
        if (entry != nullptr) BindControl(*control, CompiledOpcodeOffsets(offset), *entry);
    }
    PAGE_INFO page = compiled.info;
    page.hiiHandle = entry != nullptr ? entry->hiiHandle : nullptr;
    page.pageIndex = static_cast<uint16_t>(PageCount());
    LinkTabFromMainPage(StorePage(page, std::move(controls)));
    return page.pageIndex;
}

// `pageIndexes` gives each compiled page's run-time index, or kNoPage when its form set was parsed instead.
void RenumberCompiledPages(std::span<const uint16_t> pageIndexes) {
    const auto renumbered = [&](uint16_t compiledIndex) {
        if (compiledIndex >= pageIndexes.size()) return compiledIndex;
        if (pageIndexes[compiledIndex] != kNoPage) return pageIndexes[compiledIndex];
        const PAGE_INFO& dropped = gCompiledPageList[compiledIndex].info;
        return FindPageOfForm(gCompiledFormSetList[dropped.formSetIndex].guid, dropped.formId).value_or(kMainPageIndex);
    };
    for (size_t compiledIndex = 0; compiledIndex < pageIndexes.size(); ++compiledIndex) {
        PAGE_INFO* page = PageAt(pageIndexes[compiledIndex]);
        if (page == nullptr) continue;
        page->parentPageIndex = renumbered(page->parentPageIndex);
        // The entries that were added to the main page already hold run-time indexes.
        const size_t compiledCount = gCompiledPageList[compiledIndex].controlOffsets.size();
        for (CONTROL_INFO* control : PageControls(page->pageIndex).first(compiledCount)) {
            control->destinationPageIndex = renumbered(control->destinationPageIndex);
        }
    }
}

}  // namespace

EFI_STATUS BindCompiledPages() {
    std::vector<FORMSET_ENTRY*> formSetOfPage(gCompiledPageList.size());
    for (size_t page = 1; page < gCompiledPageList.size(); ++page) {
        formSetOfPage[page] = FindFormSetOfForm(gCompiledPageList[page].info);
    }

    if (const EFI_STATUS status = BuildMainPage(); EFI_ERROR(status)) return status;
    std::vector<uint16_t> pageIndexes{kMainPageIndex};
    std::vector<const FORMSET_ENTRY*> changed;
    for (size_t page = 1; page < gCompiledPageList.size(); ++page) {
        FORMSET_ENTRY* entry = formSetOfPage[page];
        if (entry != nullptr && !entry->bound) {
            entry->bound = true;
            if (!HasCompiledLength(*entry) || !OffsetsHitOpcodes(*entry, formSetOfPage)) {
                changed.push_back(entry);
                ParseFormSet(*entry);
            }
        }
        if (std::ranges::find(changed, entry) != changed.end()) {
            pageIndexes.push_back(kNoPage);
            continue;
        }
        const std::optional<uint16_t> pageIndex = AppendCompiledPage(gCompiledPageList[page], entry);
        if (!pageIndex) return EFI_OUT_OF_RESOURCES;
        pageIndexes.push_back(*pageIndex);
    }
    RenumberCompiledPages(pageIndexes);
    return EFI_SUCCESS;
}

FORMSET_ENTRY* FindFormSetOfForm(const PAGE_INFO& compiledPage) {
    for (FORMSET_ENTRY& entry : gFormSets) {
        if (entry.identity == gCompiledFormSetList[compiledPage.formSetIndex] &&
            std::ranges::find(entry.formIds, compiledPage.formId) != entry.formIds.end()) {
            return &entry;
        }
    }
    return nullptr;
}

OpcodeOffsets CompiledOpcodeOffsets(uint32_t offset) {
    const CONTROL_INFO head = CompiledHead(offset);
    const auto question = reinterpret_cast<uint64_t>(head.question);
    // The image counts the condition from the question, backwards as a rule.
    const auto distance = reinterpret_cast<uint64_t>(head.condition);
    return {question, distance != 0 ? question + distance : 0};
}

CONTROL_INFO* CopyCompiledControl(uint32_t offset) {
    CONTROL_INFO head = CompiledHead(offset);
    head.hiiHandle = nullptr;
    head.question = nullptr;
    head.condition = nullptr;

    CONTROL_INFO* control = TryAppendControl(head);
    if (control == nullptr) return nullptr;
    const std::span<uint8_t> defaults = DefaultsArea(*control);
    std::ranges::copy(CompiledControlRecord(offset).last(defaults.size()), defaults.begin());
    return control;
}

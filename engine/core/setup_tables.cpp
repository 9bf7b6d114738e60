#include "engine/core/setup_tables.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/core/forms/table_editing.h"
#include "engine/core/setup_image.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/services.h"
#include "platform/runtime/text.h"
#include "platform/uefi/private/boot_ui_services.h"

OFFSET_LIST* gVariableList = nullptr;

namespace {

constexpr uint32_t kVariableLimit = 300;
constexpr size_t kControlLimit = 0xFFFD;
constexpr size_t kLimitMessageSeconds = 20;

struct Page {
    PAGE_INFO info;
    std::vector<CONTROL_INFO*> controls;
};

// The freed records of one size, in the order in which they were freed.
struct FreedRecords {
    size_t size;
    std::vector<CONTROL_INFO*> records;
    size_t reused;
};

struct QuestionEntry {
    uintptr_t package;
    uint16_t questionId;
    uint16_t pageIndex;
    uint32_t position;

    auto operator<=>(const QuestionEntry&) const = default;
};

bool gRunTimeTables = false;
std::vector<std::unique_ptr<Page>> gPageStore;
std::vector<PAGE_INFO*> gPageList;
std::vector<FORMSET_INFO> gFormSetList;
// Control records and opcode copies. In 64-bit words, which aligns the records.
std::vector<std::unique_ptr<uint64_t[]>> gControlArea;
std::vector<FreedRecords> gFreedRecords;
// Holds gVariableList: its count, room for gVariableCapacity offsets, then the records.
std::unique_ptr<uint64_t[]> gVariableBlock;
uint32_t gVariableCapacity = 0;
// Sorted. Every condition looks questions up by id, so a scan of the pages would make drawing a page quadratic.
std::vector<QuestionEntry> gQuestionIndex;
bool gQuestionIndexCurrent = false;

size_t WordsFor(size_t bytes) { return (bytes + sizeof(uint64_t) - 1) / sizeof(uint64_t); }

// Null when memory is short.
void* TryAllocateInControlArea(size_t size) {
    auto block = TryMakeUnique<uint64_t[]>(WordsFor(size));
    if (!block || !TryAppend(gControlArea, std::move(block))) return nullptr;
    return gControlArea.back().get();
}

void ReportLimit(const char16_t* message) {
    auto* services = LocateProtocol<BootUiServicesProtocol>();
    if (services != nullptr &&
        !EFI_ERROR(services->ShowInfoBox(u" Unrecoverable Error", message, kLimitMessageSeconds, nullptr))) {
        return;
    }
    if (gST->ConOut != nullptr) gST->ConOut->OutputString(gST->ConOut, message);
}

std::span<VARIABLE_INFO> Variables() {
    if (gVariableList == nullptr) return {};
    const size_t headerWords = WordsFor(sizeof(OFFSET_LIST) + gVariableCapacity * sizeof(uint32_t));
    return {reinterpret_cast<VARIABLE_INFO*>(&gVariableBlock[headerWords]), gVariableList->count};
}

// `variables` may lie in the block that this replaces. False, with the list as it was, when memory is short.
bool SetVariableList(std::span<const VARIABLE_INFO> variables) {
    constexpr uint32_t kSpareVariables = 32;
    const auto capacity = static_cast<uint32_t>(variables.size() + variables.size() / 2 + kSpareVariables);
    const size_t headerWords = WordsFor(sizeof(OFFSET_LIST) + capacity * sizeof(uint32_t));
    auto block = TryMakeUnique<uint64_t[]>(headerWords + WordsFor(capacity * sizeof(VARIABLE_INFO)));
    if (!block) return false;

    auto* list = reinterpret_cast<OFFSET_LIST*>(block.get());
    list->count = static_cast<uint32_t>(variables.size());
    auto* offsets = reinterpret_cast<uint32_t*>(list + 1);
    for (uint32_t i = 0; i < capacity; ++i) {
        offsets[i] = static_cast<uint32_t>(headerWords * sizeof(uint64_t) + i * sizeof(VARIABLE_INFO));
    }
    std::ranges::copy(variables, reinterpret_cast<VARIABLE_INFO*>(&block[headerWords]));

    gVariableBlock = std::move(block);
    gVariableCapacity = capacity;
    gVariableList = list;
    return true;
}

// The compiled variables lead every list, so a block that holds them takes them back in place.
bool UseCompiledVariables() {
    const std::span<const VARIABLE_INFO> compiled = gCompiledVariableList;
    if (gVariableList == nullptr || gVariableCapacity < compiled.size()) return SetVariableList(compiled);
    gVariableList->count = static_cast<uint32_t>(compiled.size());
    std::ranges::copy(compiled, Variables().begin());
    return true;
}

// False, with no variable list at all, when memory is short even for the compiled variables.
bool ResetTables() {
    gPageList = std::vector<PAGE_INFO*>();
    gPageStore = decltype(gPageStore)();
    gControlArea = decltype(gControlArea)();
    gFreedRecords.clear();
    gQuestionIndexCurrent = false;
    gFormSetList = gCompiledFormSetList;
    if (UseCompiledVariables()) return true;
    gVariableBlock.reset();
    gVariableList = nullptr;
    gVariableCapacity = 0;
    return false;
}

// False when memory is short: the lookups then walk the pages instead.
bool BuildQuestionIndex() {
    gQuestionIndex.clear();
    size_t questions = 0;
    for (const auto& page : gPageStore) {
        if (!IsPagePresent(page->info)) continue;
        questions += static_cast<size_t>(std::ranges::count_if(
            page->controls, [](const CONTROL_INFO* control) { return IsQuestionOpcode(control->question); }));
    }
    if (!TryReserve(gQuestionIndex, questions)) return false;
    for (const auto& page : gPageStore) {
        if (!IsPagePresent(page->info)) continue;
        for (uint32_t position = 0; position < page->controls.size(); ++position) {
            const CONTROL_INFO& control = *page->controls[position];
            if (!IsQuestionOpcode(control.question)) continue;
            gQuestionIndex.push_back({reinterpret_cast<uintptr_t>(page->info.hiiHandle), control.questionId,
                                      page->info.pageIndex, position});
        }
    }
    std::sort(gQuestionIndex.begin(), gQuestionIndex.end());
    gQuestionIndexCurrent = true;
    return true;
}

const QuestionEntry* ScanForQuestion(EFI_HII_HANDLE handle, uint16_t questionId, uint16_t firstPageIndex) {
    static QuestionEntry found;
    for (size_t pageIndex = firstPageIndex; pageIndex < gPageStore.size(); ++pageIndex) {
        const Page& page = *gPageStore[pageIndex];
        if (!IsPagePresent(page.info) || page.info.hiiHandle != handle) continue;
        for (uint32_t position = 0; position < page.controls.size(); ++position) {
            const CONTROL_INFO& control = *page.controls[position];
            if (!IsQuestionOpcode(control.question) || control.questionId != questionId) continue;
            found = {reinterpret_cast<uintptr_t>(handle), questionId, page.info.pageIndex, position};
            return &found;
        }
    }
    return nullptr;
}

// The package list's first question with that id on the given page or a later one.
const QuestionEntry* FindQuestionFrom(EFI_HII_HANDLE handle, uint16_t questionId, uint16_t firstPageIndex) {
    if (!gQuestionIndexCurrent && !BuildQuestionIndex()) return ScanForQuestion(handle, questionId, firstPageIndex);
    const QuestionEntry key{reinterpret_cast<uintptr_t>(handle), questionId, firstPageIndex, 0};
    const auto found = std::lower_bound(gQuestionIndex.begin(), gQuestionIndex.end(), key);
    if (found == gQuestionIndex.end() || found->package != key.package || found->questionId != questionId)
        return nullptr;
    return &*found;
}

// Null when memory is short.
FreedRecords* FreedRecordsOfSize(size_t size) {
    const auto found = std::ranges::find(gFreedRecords, size, &FreedRecords::size);
    if (found != gFreedRecords.end()) return &*found;
    return TryAppend(gFreedRecords, FreedRecords{size, {}, 0}) ? &gFreedRecords.back() : nullptr;
}

}  // namespace

uint32_t PageCount() { return static_cast<uint32_t>(gPageList.size()); }

std::span<PAGE_INFO* const> Pages() { return gPageList; }

PAGE_INFO* PageAt(uint32_t pageIndex) { return pageIndex < gPageList.size() ? gPageList[pageIndex] : nullptr; }

std::span<CONTROL_INFO* const> PageControls(uint32_t pageIndex) {
    if (pageIndex >= gPageStore.size()) return {};
    return gPageStore[pageIndex]->controls;
}

bool IsPagePresent(const PAGE_INFO& page) { return page.hiiHandle != nullptr && page.hiiHandle != kRemovedPageHandle; }

bool IsPageModal(uint32_t pageIndex) {
    const PAGE_INFO* page = PageAt(pageIndex);
    return page != nullptr && (page->flags & PAGE_FLAG_MODAL) != 0;
}

EFI_STATUS GetPageInfo(uint32_t pageIndex, PAGE_INFO*& page) {
    if (gPageList.empty()) return EFI_NOT_READY;
    if (pageIndex >= gPageList.size()) return EFI_INVALID_PARAMETER;
    page = gPageList[pageIndex];
    return EFI_SUCCESS;
}

EFI_STATUS GetPageControl(uint32_t pageIndex, uint32_t position, CONTROL_INFO*& control) {
    PAGE_INFO* page = nullptr;
    if (const EFI_STATUS status = GetPageInfo(pageIndex, page); EFI_ERROR(status)) return status;
    if (!IsPagePresent(*page)) return EFI_NOT_FOUND;
    const auto controls = PageControls(pageIndex);
    if (position >= controls.size()) return EFI_INVALID_PARAMETER;
    control = controls[position];
    return EFI_SUCCESS;
}

const FORMSET_INFO& FormSetOfPage(const PAGE_INFO& page) {
    static constexpr FORMSET_INFO kNoFormSet{};
    return page.formSetIndex < gFormSetList.size() ? gFormSetList[page.formSetIndex] : kNoFormSet;
}

std::optional<uint16_t> FindPageOfForm(const EFI_GUID& formSetGuid, uint16_t formId) {
    for (const PAGE_INFO* page : gPageList) {
        if (page->formId == formId && IsPagePresent(*page) && FormSetOfPage(*page).guid == formSetGuid) {
            return page->pageIndex;
        }
    }
    return std::nullopt;
}

std::optional<uint16_t> FindFirstPageOfFormSet(const EFI_GUID& formSetGuid) {
    for (const PAGE_INFO* page : gPageList) {
        if (IsPagePresent(*page) && FormSetOfPage(*page).guid == formSetGuid) return page->pageIndex;
    }
    return std::nullopt;
}

std::optional<uint32_t> FindControlByQuestionId(uint32_t pageIndex, uint16_t questionId) {
    const PAGE_INFO* page = PageAt(pageIndex);
    if (page == nullptr) return std::nullopt;
    const QuestionEntry* entry = FindQuestionFrom(page->hiiHandle, questionId, page->pageIndex);
    if (entry == nullptr || entry->pageIndex != pageIndex) return std::nullopt;
    return entry->position;
}

CONTROL_INFO* FindQuestion(uint32_t pageIndex, uint16_t questionId) {
    if (const auto position = FindControlByQuestionId(pageIndex, questionId)) return PageControls(pageIndex)[*position];
    const PAGE_INFO* page = PageAt(pageIndex);
    const QuestionEntry* entry = page != nullptr ? FindQuestionFrom(page->hiiHandle, questionId, 0) : nullptr;
    return entry != nullptr ? PageControls(entry->pageIndex)[entry->position] : nullptr;
}

uint32_t VariableCount() { return static_cast<uint32_t>(Variables().size()); }

VARIABLE_INFO* VariableAt(uint32_t variableIndex) {
    return variableIndex < VariableCount() ? &Variables()[variableIndex] : nullptr;
}

std::optional<uint32_t> FindNamedVariable(std::u16string_view name, const EFI_GUID& guid) {
    for (uint32_t index = 0; index < VariableCount(); ++index) {
        const VARIABLE_INFO& variable = *VariableAt(index);
        if (variable.guid == guid && BoundedText(variable.name, kVariableNameLength) == name) return index;
    }
    return std::nullopt;
}

std::optional<uint32_t> FindVarStoreVariable(uint16_t varStoreId, const CONTROL_INFO& control) {
    for (uint32_t index = 0; index < VariableCount(); ++index) {
        const VARIABLE_INFO& variable = *VariableAt(index);
        if (variable.hiiHandle == control.hiiHandle && variable.varStoreId == varStoreId) return index;
    }
    return std::nullopt;
}

bool HasRunTimeTables() { return gRunTimeTables; }

bool UseCompiledTables() {
    const bool whole = ResetTables();
    for (CompiledPage& page : gCompiledPageList) gPageList.push_back(&page.info);
    gRunTimeTables = false;
    return whole;
}

void BeginRunTimeTables() {
    // The run-time list already holds the compiled variables, so nothing is allocated.
    (void)ResetTables();
    gRunTimeTables = true;
}

bool ReservePages(size_t count) {
    return TryReserve(gPageStore, gPageStore.size() + count) && TryReserve(gPageList, gPageList.size() + count);
}

PAGE_INFO& StorePage(const PAGE_INFO& page, std::vector<CONTROL_INFO*> controls) {
    if (page.pageIndex == gPageStore.size())
        gPageList.push_back(&gPageStore.emplace_back(std::make_unique<Page>())->info);
    Page& stored = *gPageStore[page.pageIndex];
    stored = {page, std::move(controls)};
    stored.info.controlCount = static_cast<uint32_t>(stored.controls.size());
    for (CONTROL_INFO* control : stored.controls) control->pageIndex = page.pageIndex;
    gQuestionIndexCurrent = false;

    if (stored.controls.size() > kControlLimit) ReportLimit(u"Reached VKT Maximum supported Controls");
    return stored.info;
}

bool ReservePageControls(uint32_t pageIndex, size_t count) {
    std::vector<CONTROL_INFO*>& controls = gPageStore[pageIndex]->controls;
    return TryReserve(controls, controls.size() + count);
}

void AppendPageControl(uint32_t pageIndex, CONTROL_INFO* control) {
    Page& page = *gPageStore[pageIndex];
    page.controls.push_back(control);
    ++page.info.controlCount;
    gQuestionIndexCurrent = false;
}

CONTROL_INFO* TryAppendControl(const CONTROL_INFO& head) {
    void* memory = TryAllocateInControlArea(head.RecordSize());
    return memory ? new (memory) CONTROL_INFO(head) : nullptr;
}

CONTROL_INFO* ReuseOrAppendControl(const CONTROL_INFO& head) {
    FreedRecords* freed = FreedRecordsOfSize(head.RecordSize());
    if (freed == nullptr || freed->reused == freed->records.size()) return TryAppendControl(head);

    CONTROL_INFO* control = freed->records[freed->reused++];
    *control = head;
    std::ranges::fill(DefaultsArea(*control), 0);
    control->SetValidityOpcode(nullptr);
    return control;
}

void RemovePage(PAGE_INFO& page) {
    for (FreedRecords& freed : gFreedRecords) {
        freed.records.erase(freed.records.begin(), freed.records.begin() + static_cast<ptrdiff_t>(freed.reused));
        freed.reused = 0;
    }
    // The page keeps its control count, by which a form that comes back recognises its slot.
    for (CONTROL_INFO* control : std::exchange(gPageStore[page.pageIndex]->controls, {})) {
        control->hiiHandle = nullptr;
        // A record that cannot be listed is only not reused.
        if (FreedRecords* freed = FreedRecordsOfSize(control->RecordSize())) (void)TryAppend(freed->records, control);
    }
    page.hiiHandle = kRemovedPageHandle;
    gQuestionIndexCurrent = false;
}

void ForgetFreedOpcodes(std::span<const uint8_t> package) {
    const auto pointsInside = [package](const Opcode* opcode) {
        return reinterpret_cast<uintptr_t>(opcode) - reinterpret_cast<uintptr_t>(package.data()) < package.size();
    };
    for (const FreedRecords& freed : gFreedRecords) {
        for (CONTROL_INFO* control : std::span(freed.records).subspan(freed.reused)) {
            if (pointsInside(control->question)) control->question = nullptr;
            if (pointsInside(control->condition)) control->condition = nullptr;
            if (pointsInside(control->ValidityOpcode())) control->SetValidityOpcode(nullptr);
        }
    }
}

std::span<uint8_t> AllocateOpcodes(size_t size) {
    auto* memory = static_cast<uint8_t*>(TryAllocateInControlArea(size));
    return memory ? std::span(memory, size) : std::span<uint8_t>();
}

std::optional<uint32_t> AppendVariable(const VARIABLE_INFO& variable) {
    const VARIABLE_INFO record = variable;  // It may lie in the block that is about to move.
    if (VariableCount() == gVariableCapacity && !SetVariableList(Variables())) return std::nullopt;
    const uint32_t index = gVariableList->count++;
    Variables()[index] = record;
    if (VariableCount() >= kVariableLimit) ReportLimit(u"Reached VKT Maximum supported variables");
    return index;
}

std::optional<uint16_t> GetFormSetIndex(const FORMSET_INFO& identity) {
    const auto index = static_cast<size_t>(std::ranges::find(gFormSetList, identity) - gFormSetList.begin());
    if (index == gFormSetList.size() && !TryAppend(gFormSetList, identity)) return std::nullopt;
    return static_cast<uint16_t>(index);
}

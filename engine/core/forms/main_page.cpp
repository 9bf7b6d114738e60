#include "engine/core/forms/main_page.h"

#include <algorithm>

#include "engine/core/forms/compiled_pages.h"
#include "engine/core/forms/table_editing.h"
#include "platform/runtime/fallible.h"
#include "platform/uefi/private/form_ids.h"

namespace {

constexpr uint16_t kTabForms[] = {kFormFavourites, kFormMain, kFormTuning, kFormAdvanced,
                                  kFormMonitor,    kFormBoot, kFormTools,  kFormExit};

// A REF that ends after its form id.
constexpr size_t kLinkOpcodeSize = offsetof(EFI_IFR_REF, QuestionId);
// The compiled main page's controls name their opcodes by offsets into a form package that nobody installs: an empty
// FORM_SET, then one REF for each top-level page.
constexpr size_t kFirstLinkOffset = kFormPackageHeaderSize + sizeof(EFI_IFR_FORM_SET);
// A wider gap sets off the entries that follow this many.
constexpr size_t kEntriesBeforeGap = 7;

CONTROL_INFO* gSeparator = nullptr;
size_t gEntryCount = 0;
struct FormSetLink {
    EFI_HII_HANDLE handle;
    size_t formSetNumber;
    CONTROL_INFO* link;
};
std::vector<FormSetLink> gFormSetLinks;

const Opcode* MakeLinkOpcode(uint16_t prompt, uint16_t help) {
    auto* link = reinterpret_cast<EFI_IFR_QUESTION_HEADER*>(AllocateOpcodes(kLinkOpcodeSize).data());
    if (link == nullptr) return nullptr;
    link->Header.OpCode = EFI_IFR_REF_OP;
    link->Header.Length = kLinkOpcodeSize;
    link->Prompt = prompt;
    link->Help = help;
    return &link->Header;
}

// Null when memory is short, and then the main page is as it was.
CONTROL_INFO* AppendEntry(EFI_HII_HANDLE handle, uint16_t pageIndex, const Opcode* opcode) {
    CONTROL_INFO link{};
    link.hiiHandle = handle;
    link.type = CONTROL_TYPE_SUBMENU;
    link.destinationPageIndex = pageIndex;
    link.flags = CONTROL_FLAG_ACTIVE;
    link.question = opcode;
    // An entry takes up to two separators and its link.
    constexpr size_t kControlsOfEntry = 3;
    CONTROL_INFO* record = ReservePageControls(kMainPageIndex, kControlsOfEntry) ? TryAppendControl(link) : nullptr;
    if (record == nullptr) return nullptr;

    AppendPageControl(kMainPageIndex, gSeparator);
    if (gEntryCount++ == kEntriesBeforeGap) AppendPageControl(kMainPageIndex, gSeparator);
    AppendPageControl(kMainPageIndex, record);
    return record;
}

// Gives the main page's own controls the title and help of the form set of each top-level page.
void BindOwnControls(std::span<CONTROL_INFO* const> controls) {
    size_t linkOffset = kFirstLinkOffset;
    for (const CompiledPage& page : std::span(gCompiledPageList).subspan(1)) {
        if (page.info.parentPageIndex != 0) continue;
        ++gEntryCount;
        const FORMSET_ENTRY* entry = FindFormSetOfForm(page.info);
        if (entry == nullptr) continue;

        const auto& formSet = OpcodeAs<EFI_IFR_FORM_SET>(entry->package.FormSet());
        for (size_t position = 0; position < controls.size(); ++position) {
            CONTROL_INFO& control = *controls[position];
            const bool isLink =
                CompiledOpcodeOffsets(gCompiledPageList.front().controlOffsets[position]).question == linkOffset;
            if (isLink) control.question = MakeLinkOpcode(formSet.FormSetTitle, formSet.Help);
            if (isLink || control.type == CONTROL_TYPE_NONE) control.hiiHandle = entry->hiiHandle;
        }
        linkOffset += kLinkOpcodeSize;
    }
}

}  // namespace

EFI_STATUS BuildMainPage() {
    gEntryCount = 0;
    gFormSetLinks.clear();

    const CompiledPage& compiled = gCompiledPageList.front();
    std::vector<CONTROL_INFO*> controls;
    if (!TryReserve(controls, compiled.controlOffsets.size()) || !ReservePages(1)) return EFI_OUT_OF_RESOURCES;
    for (const uint32_t offset : compiled.controlOffsets) {
        CONTROL_INFO* control = CopyCompiledControl(offset);
        if (control == nullptr) return EFI_OUT_OF_RESOURCES;
        control->flags &= ~CONTROL_FLAG_ACTIVE;
        controls.push_back(control);
    }
    BindOwnControls(controls);
    gSeparator = controls.empty() ? CopyCompiledControl(0) : controls.front();
    if (gSeparator == nullptr) return EFI_OUT_OF_RESOURCES;
    StorePage(compiled.info, std::move(controls));
    return EFI_SUCCESS;
}

void LinkTabFromMainPage(const PAGE_INFO& page) {
    if (FormSetOfPage(page).guid != SetupFormSetGuid) return;
    if (std::ranges::find(kTabForms, page.formId) == std::end(kTabForms)) return;
    if (const Opcode* link = MakeLinkOpcode(page.title, 0)) AppendEntry(page.hiiHandle, page.pageIndex, link);
}

EFI_STATUS LinkFormSetFromMainPage(EFI_HII_HANDLE handle, size_t formSetNumber, uint16_t firstPageIndex) {
    const auto known = std::ranges::find_if(gFormSetLinks, [&](const FormSetLink& link) {
        return link.handle == handle && link.formSetNumber == formSetNumber;
    });
    if (known != gFormSetLinks.end()) {
        known->link->destinationPageIndex = firstPageIndex;
        return EFI_SUCCESS;
    }
    // Room first, so that an entry on the main page is never left without its record here.
    if (!TryReserve(gFormSetLinks, gFormSetLinks.size() + 1)) return EFI_OUT_OF_RESOURCES;
    CONTROL_INFO* link = AppendEntry(handle, firstPageIndex, nullptr);
    if (link == nullptr) return EFI_OUT_OF_RESOURCES;
    gFormSetLinks.push_back({handle, formSetNumber, link});
    return EFI_SUCCESS;
}

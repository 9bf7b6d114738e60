#include "engine/core/forms/links.h"

#include <cstring>

#include "engine/core/forms/table_editing.h"
#include "engine/core/hii_protocols.h"
#include "engine/core/hii_strings.h"

namespace {

// The first page of the package list whose driver has the device path that the string spells out.
std::optional<uint16_t> FindPageOfDevice(EFI_HII_HANDLE strings, uint16_t pathToken) {
    const std::u16string path = HiiText(strings, pathToken);
    if (path.empty()) return std::nullopt;
    EFI_HII_HANDLE lastTried = nullptr;
    for (const PAGE_INFO* page : Pages()) {
        if (!IsPagePresent(*page) || page->hiiHandle == lastTried) continue;
        if (HandleDevicePathText(page->hiiHandle) == path) return page->pageIndex;
        lastTried = page->hiiHandle;
    }
    return std::nullopt;
}

// The short REF has its destination in its standard default.
void ResolveValueLink(CONTROL_INFO& link) {
    EFI_HII_REF target;
    if (link.defaultWidth != sizeof target || link.recordDefaultWidth != sizeof target) return;
    std::memcpy(&target, &DefaultsArea(link)[sizeof target], sizeof target);

    std::optional<uint16_t> pageIndex;
    if (target.DevicePath != 0) {
        pageIndex = FindPageOfDevice(link.hiiHandle, target.DevicePath);
    } else if (const EFI_GUID formSet = target.FormSetGuid; formSet != EFI_GUID{}) {
        pageIndex = FindPageOfForm(formSet, target.FormId);
    }
    const bool found = pageIndex && FindControlByQuestionId(*pageIndex, target.QuestionId);
    link.destinationPageIndex = found ? *pageIndex : link.pageIndex;
    link.destinationQuestionId = found ? target.QuestionId : uint16_t{0};
}

void ResolveLinkDestination(const PAGE_INFO& page, CONTROL_INFO& link) {
    const Opcode* opcode = link.question;
    if (opcode->Length == sizeof(EFI_IFR_QUESTION_HEADER)) return ResolveValueLink(link);
    if (opcode->Length < offsetof(EFI_IFR_REF, FormSetId)) return;

    const auto& ref = OpcodeAs<EFI_IFR_REF>(opcode);
    link.destinationQuestionId = ref.QuestionId;
    const EFI_GUID formSet = OpcodeGuid(opcode, offsetof(EFI_IFR_REF, FormSetId));
    const auto elsewhere = formSet != EFI_GUID{} ? FindPageOfForm(formSet, ref.FormId) : std::nullopt;
    if (elsewhere) {
        link.destinationPageIndex = *elsewhere;
        if (*elsewhere != page.pageIndex) PageAt(*elsewhere)->parentPageIndex = page.pageIndex;
    } else if (opcode->Length >= sizeof ref) {
        link.destinationPageIndex = FindPageOfDevice(link.hiiHandle, ref.DevicePath).value_or(page.pageIndex);
    } else if (const auto own = FindPageOfForm(FormSetOfPage(page).guid, ref.FormId)) {
        link.destinationPageIndex = *own;
    }
}

}  // namespace

void ResolveLinkDestinations() {
    for (const PAGE_INFO* page : Pages()) {
        for (CONTROL_INFO* control : PageControls(page->pageIndex)) {
            const bool isRef = control->question != nullptr && control->question->OpCode == EFI_IFR_REF_OP;
            if (isRef && control->hiiHandle != nullptr) ResolveLinkDestination(*page, *control);
        }
    }
}

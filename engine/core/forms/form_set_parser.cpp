#include "engine/core/forms/form_set_parser.h"

#include <algorithm>
#include <optional>

#include "engine/core/form_browser.h"
#include "engine/core/forms/form_parser.h"
#include "engine/core/forms/form_tree.h"
#include "engine/core/forms/main_page.h"
#include "engine/core/forms/refresh_events.h"
#include "engine/core/forms/table_editing.h"
#include "engine/core/graphical_setup.h"
#include "engine/core/setup_image.h"
#include "platform/runtime/fallible.h"

namespace {

// What stands directly in the form set, or under a condition around its forms.
struct Outline {
    std::vector<const Opcode*> varStores;
    std::vector<const Opcode*> forms;
    std::vector<const Opcode*> conditions;  // For each form; null for most.
};

// Nothing when memory is short.
std::optional<Outline> ReadOutline(const Opcode* formSet) {
    Outline outline;
    const Opcode* condition = nullptr;
    const Opcode* conditionEnd = nullptr;
    const Opcode* end = SkipScope(formSet);
    for (const Opcode* opcode = NextOpcode(formSet); opcode != end;) {
        if (opcode == conditionEnd) condition = nullptr;
        if (IsFormOpcode(opcode)) {
            if (!TryAppend(outline.forms, opcode) || !TryAppend(outline.conditions, condition)) return std::nullopt;
            opcode = SkipScope(opcode);
            continue;
        }
        if (IsVarStoreOpcode(opcode) && !TryAppend(outline.varStores, opcode)) return std::nullopt;
        if (condition == nullptr && IsConditionOpcode(opcode) && !IsValidityOpcode(opcode)) {
            condition = opcode;
            conditionEnd = SkipScope(opcode);
        }
        opcode = NextOpcode(opcode);
    }
    return outline;
}

bool IsAcceptedClass(const Opcode* formSet) {
    const EFI_GUID firstClass = OpcodeGuid(formSet, sizeof(EFI_IFR_FORM_SET));
    return firstClass == EFI_HII_PLATFORM_SETUP_FORMSET_GUID || firstClass == EFI_HII_DRIVER_HEALTH_FORMSET_GUID;
}

bool LacksMethod(const Opcode* form) {
    return form->OpCode == EFI_IFR_FORM_MAP_OP &&
           form->Length < sizeof(EFI_IFR_FORM_MAP) + sizeof(EFI_IFR_FORM_MAP_METHOD);
}

bool IsCompiledFormSet(const EFI_GUID& guid) {
    return std::ranges::any_of(gCompiledPageList, [&](const CompiledPage& page) {
        return gCompiledFormSetList[page.info.formSetIndex].guid == guid;
    });
}

// False when memory is short.
bool AssignPageIndexes(std::span<ParsedForm> forms) {
    std::vector<const PAGE_INFO*> removed;
    for (const PAGE_INFO* page : Pages()) {
        if (page->hiiHandle == kRemovedPageHandle && !TryAppend(removed, page)) return false;
    }
    auto nextIndex = static_cast<uint16_t>(PageCount());
    for (ParsedForm& form : forms) {
        const auto slot = std::ranges::find_if(removed, [&](const PAGE_INFO* page) {
            return page->formId == form.page.formId && page->controlCount == form.controls.size();
        });
        if (slot == removed.end()) {
            form.page.pageIndex = nextIndex++;
        } else {
            form.page.pageIndex = (*slot)->pageIndex;
            removed.erase(slot);
        }
    }
    return true;
}

void LinkPages(std::span<ParsedForm> forms, const FormTree& tree) {
    for (size_t form = 0; form < forms.size(); ++form) {
        PAGE_INFO& page = forms[form].page;
        if (const auto parent = tree.ParentOf(form)) page.parentPageIndex = forms[*parent].page.pageIndex;

        for (CONTROL_INFO* link : forms[form].controls) {
            if (link->type != CONTROL_TYPE_SUBMENU) continue;
            // Form id 0 stands for the link's own form.
            const uint16_t formId = LinkedFormId(link->question).value_or(0);
            const auto target = formId == 0 ? form : tree.FindForm(formId);
            link->destinationPageIndex = target ? forms[*target].page.pageIndex : kMainPageIndex;
        }
    }
}

// A question whose event cannot be watched ends its form: it and the controls after it are left out.
void WatchRefreshEvents(ParsedForm& form) {
    for (auto control = form.controls.begin(); control != form.controls.end(); ++control) {
        if (((*control)->flags & CONTROL_FLAG_REFRESH_EVENT) == 0 || !EFI_ERROR(RegisterRefreshEvent(**control)))
            continue;
        for (auto dropped = control; dropped != form.controls.end(); ++dropped) (*dropped)->hiiHandle = nullptr;
        form.controls.erase(control, form.controls.end());
        return;
    }
}

// The first page of a form set that the image does not know stands for the whole form set.
void PlaceEntryPage(PAGE_INFO& page, const Opcode* formSet, const EFI_GUID& guid) {
    const bool hasOwnEntry = guid == EFI_HII_DRIVER_HEALTH_FORMSET_GUID || guid == EFI_HII_USER_CREDENTIAL_FORMSET_GUID;
    page.title = GetTitleToken(formSet);

    if (const SendFormRequest* request = CurrentSendForm()) {
        const bool wanted = request->formSetGuid ? *request->formSetGuid == guid : !hasOwnEntry;
        if (!wanted) page.flags |= PAGE_FLAG_HIDDEN;
        return;
    }
    page.flags |= PAGE_FLAG_HIDDEN;
    if (hasOwnEntry) return;
    page.flags |= PAGE_FLAG_DYNAMIC;
    page.parentPageIndex = DynamicPagesParent();
}

EFI_STATUS ParseOneFormSet(const FORMSET_ENTRY& entry, const Opcode* formSet, size_t formSetNumber) {
    const std::optional<Outline> read = ReadOutline(formSet);
    if (!read) return EFI_OUT_OF_RESOURCES;
    const Outline& outline = *read;
    if (std::ranges::any_of(outline.forms, LacksMethod)) return EFI_INVALID_PARAMETER;
    if (PageCount() + outline.forms.size() > kNoPage) return EFI_OUT_OF_RESOURCES;

    const FORMSET_INFO identity = GetFormSetIdentity(formSet);
    if (!AddSetupNamedVariable(identity.guid)) return EFI_OUT_OF_RESOURCES;
    VarStoreMap varStores(entry.hiiHandle);
    for (const Opcode* varStore : outline.varStores) varStores.AddVarStore(varStore);
    if (varStores.OutOfMemory()) return EFI_OUT_OF_RESOURCES;

    std::vector<ParsedForm> forms;
    if (!TryReserve(forms, outline.forms.size()) || !ReservePages(outline.forms.size())) return EFI_OUT_OF_RESOURCES;
    for (size_t form = 0; form < outline.forms.size(); ++form) {
        forms.push_back(ParseForm(outline.forms[form], outline.conditions[form], entry.hiiHandle, varStores));
        WatchRefreshEvents(forms.back());
    }
    // A question without its variable would read and write another one.
    if (varStores.OutOfMemory()) return EFI_OUT_OF_RESOURCES;
    if (forms.empty()) return EFI_SUCCESS;

    const std::optional<FormTree> tree = FormTree::Build(outline.forms);
    const std::optional<uint16_t> formSetIndex = GetFormSetIndex(identity);
    if (!tree || !formSetIndex || !AssignPageIndexes(forms)) return EFI_OUT_OF_RESOURCES;
    LinkPages(forms, *tree);
    const bool isKnown = IsCompiledFormSet(identity.guid);
    if (!isKnown) PlaceEntryPage(forms.front().page, formSet, identity.guid);
    if (EFI_ERROR(LinkFormSetFromMainPage(entry.hiiHandle, formSetNumber, forms.front().page.pageIndex))) {
        return EFI_OUT_OF_RESOURCES;
    }

    for (ParsedForm& form : forms) {
        form.page.formSetIndex = *formSetIndex;
        StorePage(form.page, std::move(form.controls));
    }

    const bool isDriverHealth = !isKnown && identity.guid == EFI_HII_DRIVER_HEALTH_FORMSET_GUID;
    return isDriverHealth && CurrentSendForm() == nullptr ? EFI_ABORTED : EFI_SUCCESS;
}

}  // namespace

// Each form set of the package is parsed; one of another class is passed over.
EFI_STATUS ParseFormSet(FORMSET_ENTRY& entry) {
    entry.bound = true;
    entry.parsedFormSets = 0;
    if (entry.package.Empty()) return EFI_UNSUPPORTED;

    EFI_STATUS result = EFI_ABORTED;
    bool parsedOne = false;
    size_t formSetNumber = 0;
    for (size_t number = 0; number < entry.package.FormSetCount(); ++number) {
        const Opcode* formSet = entry.package.FormSetAt(number);
        if (!IsAcceptedClass(formSet)) continue;
        const EFI_STATUS status = ParseOneFormSet(entry, formSet, formSetNumber++);
        entry.parsedFormSets += status == EFI_SUCCESS;
        if (!parsedOne || (result == EFI_SUCCESS && status != EFI_SUCCESS)) result = status;
        parsedOne = true;
        if (status == EFI_OUT_OF_RESOURCES) break;
    }
    return result;
}

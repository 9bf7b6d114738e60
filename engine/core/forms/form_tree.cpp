#include "engine/core/forms/form_tree.h"

#include <algorithm>

#include "platform/runtime/fallible.h"

namespace {

constexpr size_t kFirstForm = 0;

}  // namespace

uint16_t FormIdOf(const Opcode* form) { return OpcodeAs<EFI_IFR_FORM_MAP>(form).FormId; }

std::optional<uint16_t> LinkedFormId(const Opcode* ref) {
    if (ref->Length < offsetof(EFI_IFR_REF, QuestionId)) return std::nullopt;
    return uint16_t{OpcodeAs<EFI_IFR_REF>(ref).FormId};
}

std::optional<FormTree> FormTree::Build(std::span<const Opcode* const> forms) {
    FormTree tree;
    if (!TryResize(tree.parents_, forms.size(), kFirstForm) || !TryReserve(tree.ids_, forms.size()))
        return std::nullopt;
    for (size_t form = 0; form < forms.size(); ++form) tree.ids_.push_back({FormIdOf(forms[form]), form});
    std::ranges::sort(tree.ids_, [](FormId a, FormId b) { return a.id != b.id ? a.id < b.id : a.form < b.form; });

    for (size_t form = 0; form < forms.size(); ++form) {
        for (const Opcode* opcode : OpcodesInScope(forms[form])) {
            const auto formId = opcode->OpCode == EFI_IFR_REF_OP ? LinkedFormId(opcode) : std::nullopt;
            const auto target = formId ? tree.FindForm(*formId) : std::nullopt;
            if (target && *target != kFirstForm && *target != form) tree.parents_[*target] = form;
        }
    }
    if (!tree.BreakCycles()) return std::nullopt;
    return tree;
}

std::optional<size_t> FormTree::FindForm(uint16_t formId) const {
    const auto found = std::ranges::lower_bound(ids_, formId, {}, &FormId::id);
    if (found == ids_.end() || found->id != formId) return std::nullopt;
    return found->form;
}

std::optional<size_t> FormTree::ParentOf(size_t form) const {
    if (form == kFirstForm) return std::nullopt;
    return parents_[form];
}

bool FormTree::BreakCycles() {
    std::vector<uint8_t> leadsHome;
    std::vector<size_t> lastVisitor;
    if (!TryResize(leadsHome, parents_.size()) || !TryResize(lastVisitor, parents_.size(), kFirstForm)) return false;
    for (size_t start = kFirstForm + 1; start < parents_.size(); ++start) {
        const auto isHome = [&](size_t form) { return form == kFirstForm || leadsHome[form]; };
        size_t form = start;
        for (; !isHome(form) && lastVisitor[form] != start; form = parents_[form]) lastVisitor[form] = start;
        if (!isHome(form)) parents_[start] = kFirstForm;
        for (form = start; !isHome(form); form = parents_[form]) leadsHome[form] = true;
    }
    return true;
}

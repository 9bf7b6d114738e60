// Which form of a form set hangs under which: a form's parent is the last form that links to it.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/opcodes.h"

// Forms are numbered in the order in which they stand in the form set.
class FormTree {
public:
    // `forms` are the FORM and FORM_MAP opcodes. Nothing when memory is short.
    static std::optional<FormTree> Build(std::span<const Opcode* const> forms);

    std::optional<size_t> FindForm(uint16_t formId) const;
    // Nothing for the first form. Every other form leads back to it, also one without a link or in a circle of links.
    std::optional<size_t> ParentOf(size_t form) const;

private:
    struct FormId {
        uint16_t id;
        size_t form;
    };

    FormTree() = default;
    [[nodiscard]] bool BreakCycles();

    std::vector<FormId> ids_;  // Sorted by id.
    std::vector<size_t> parents_;
};

uint16_t FormIdOf(const Opcode* form);
// Nothing for the short REF, whose destination is its value.
std::optional<uint16_t> LinkedFormId(const Opcode* ref);

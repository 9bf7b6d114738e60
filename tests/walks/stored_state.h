// What a walk over refused reads compares: every non-volatile variable and every file of the machine, and the stores
// of other drivers, before and after a walk.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "tests/sim/machine.h"

namespace refusal {

struct StoredState {
    std::map<std::string, sim::Bytes> items;

    // The driver stores are named by the caller.
    static StoredState Of(sim::Machine& machine, const std::map<std::string, sim::Bytes>& stores = {}) {
        StoredState state;
        for (const sim::Variable& variable : machine.nvram.variables) {
            if (!(variable.attributes & EFI_VARIABLE_NON_VOLATILE)) continue;
            state.items["variable " + sim::ToUtf8(variable.name) + " " + sim::GuidText(variable.guid)] = variable.data;
        }
        size_t drive = 0;
        for (sim::Drive& each : machine.drives) {
            for (const std::u16string& path : each.files.List()) {
                state.items["file " + std::to_string(drive) + ":" + sim::ToUtf8(path)] = *each.files.Read(path);
            }
            ++drive;
        }
        for (const auto& [name, bytes] : stores) state.items["store " + name] = bytes;
        return state;
    }

    std::optional<sim::Bytes> Find(const std::string& name) const {
        const auto found = items.find(name);
        return found == items.end() ? std::nullopt : std::optional(found->second);
    }
};

// Where a value differs from what it was, in a line.
inline std::string Difference(const std::optional<sim::Bytes>& was, const std::optional<sim::Bytes>& now) {
    if (!was || !now) return "it was " + testing::PrintToString(was) + ", is " + testing::PrintToString(now);
    size_t offset = 0;
    while (offset < was->size() && offset < now->size() && (*was)[offset] == (*now)[offset]) ++offset;
    const auto at = [offset](const sim::Bytes& bytes) {
        return offset < bytes.size() ? std::to_string(bytes[offset]) : std::string("its end");
    };
    return sim::Printf("%zu bytes became %zu; byte %zu was ", was->size(), now->size(), offset) + at(*was) + ", is " +
           at(*now);
}

// Each item is either as it was or as the walk without a refusal left it: a refusal may cost an edit, never change
// what the user did not edit, nor store what was never read.
inline void ExpectUnchangedOrAsEdited(const StoredState& before, const StoredState& edited, const StoredState& after,
                                      const std::string& refused) {
    std::map<std::string, bool> names;
    for (const StoredState* state : {&before, &edited, &after}) {
        for (const auto& item : state->items) names[item.first] = true;
    }
    for (const auto& [name, unused] : names) {
        const std::optional<sim::Bytes> now = after.Find(name);
        EXPECT_TRUE(now == before.Find(name) || now == edited.Find(name))
            << name << (now ? " changed" : " is gone") << " after the refused " << refused << ": "
            << Difference(before.Find(name), now) << "; against the walk without a refusal, "
            << Difference(edited.Find(name), now);
    }
}

}  // namespace refusal

// Changing the tables of setup_tables.h. Only the code that builds them includes this.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/core/setup_tables.h"

bool HasRunTimeTables();
// Frees the run-time tables and makes the compiled ones current. False, with no variable list, when memory is short
// for it, which only the first call can be: later ones take the compiled variables back into the list they find.
[[nodiscard]] bool UseCompiledTables();
// Keeps the compiled variables and form-set identities, and starts an empty page list.
void BeginRunTimeTables();

// Makes room for that many more pages, so that storing them cannot run out of memory.
[[nodiscard]] bool ReservePages(size_t count);
// Puts a page at its own page index, which is an existing one or the next one.
PAGE_INFO& StorePage(const PAGE_INFO& page, std::vector<CONTROL_INFO*> controls);
// Makes room for that many more controls on the page, so that appending them cannot run out of memory.
[[nodiscard]] bool ReservePageControls(uint32_t pageIndex, size_t count);
void AppendPageControl(uint32_t pageIndex, CONTROL_INFO* control);

// A zeroed record with room for the default values that the head announces, and that head: null when memory is short.
CONTROL_INFO* TryAppendControl(const CONTROL_INFO& head);
// The same, but takes over a freed record of the same size, the oldest first: a form that comes back unchanged gets
// the very records it had. Null when memory is short.
CONTROL_INFO* ReuseOrAppendControl(const CONTROL_INFO& head);
// Flags the page as removed and frees its controls' records.
void RemovePage(PAGE_INFO& page);
// The package is about to be freed: freed records stop pointing into it.
void ForgetFreedOpcodes(std::span<const uint8_t> package);

// Zeroed memory for opcodes that lives as long as the tables; empty when memory is short.
std::span<uint8_t> AllocateOpcodes(size_t size);

// The new variable's index; nothing when memory is short.
std::optional<uint32_t> AppendVariable(const VARIABLE_INFO& variable);
// Appends the identity when it is new; nothing when memory is short.
std::optional<uint16_t> GetFormSetIndex(const FORMSET_INFO& identity);

// The default values that follow a record's head.
inline std::span<uint8_t> DefaultsArea(CONTROL_INFO& control) {
    return {reinterpret_cast<uint8_t*>(&control + 1), control.DefaultsSize()};
}
inline std::span<const uint8_t> DefaultsArea(const CONTROL_INFO& control) {
    return DefaultsArea(const_cast<CONTROL_INFO&>(control));
}

// The current page, control, variable and form-set tables: the compiled ones until BuildSetupData has run.
//
// Page and control records keep their addresses until FreeSetupData. When a form set goes away its records stay
// readable with a null HII handle, until a form set that comes back takes them over. Variable records
// move whenever a form set is parsed: keep the index, not the pointer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/core/opcodes.h"
#include "engine/core/setup_records.h"

uint32_t PageCount();
// Every page, by page index.
std::span<PAGE_INFO* const> Pages();
// Null when there is no such page.
PAGE_INFO* PageAt(uint32_t pageIndex);
// The controls of a page in the order of its form. None for a wrong index or before the first build.
std::span<CONTROL_INFO* const> PageControls(uint32_t pageIndex);
// Whether the page belongs to a form set that is installed.
bool IsPagePresent(const PAGE_INFO& page);
bool IsPageModal(uint32_t pageIndex);

// EFI_NOT_READY without a page table, EFI_INVALID_PARAMETER for a wrong index or position.
EFI_STATUS GetPageInfo(uint32_t pageIndex, PAGE_INFO*& page);
// Also EFI_NOT_FOUND for a page without an HII handle.
EFI_STATUS GetPageControl(uint32_t pageIndex, uint32_t position, CONTROL_INFO*& control);

// The identity of a page's form set; all zero when its index is wrong.
const FORMSET_INFO& FormSetOfPage(const PAGE_INFO& page);

// Both give a page index, of a page that is present.
std::optional<uint16_t> FindPageOfForm(const EFI_GUID& formSetGuid, uint16_t formId);
std::optional<uint16_t> FindFirstPageOfFormSet(const EFI_GUID& formSetGuid);

// The position on the page of the first question with that id.
std::optional<uint32_t> FindControlByQuestionId(uint32_t pageIndex, uint16_t questionId);
// The question with that id on the page, or else on any page of the same package list; null when there is none.
CONTROL_INFO* FindQuestion(uint32_t pageIndex, uint16_t questionId);

// The variable list as other drivers see it; its offsets count from the list's start.
extern OFFSET_LIST* gVariableList;

uint32_t VariableCount();
// Null when there is no such variable.
VARIABLE_INFO* VariableAt(uint32_t variableIndex);
std::optional<uint32_t> FindNamedVariable(std::u16string_view name, const EFI_GUID& guid);
// The variable index of a varstore id in the control's package list.
std::optional<uint32_t> FindVarStoreVariable(uint16_t varStoreId, const CONTROL_INFO& control);

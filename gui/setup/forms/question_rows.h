// The row that shows one question or statement: its prompt and, beside it, its value.
#pragma once

#include "engine/core/setup_records.h"
#include "gui/setup/items/page_table.h"

// Positions within a row, which has the same columns whatever it holds.
constexpr int32_t kRowMargin = 10;
constexpr int32_t kRowSpacing = 8;
constexpr int32_t kPromptWidth = 500;
constexpr int32_t kValueWidth = 284;
constexpr int32_t kCellHeight = 30;

// An empty row, lit while something in it has the focus or the pointer.
const Item& FormRow();

// Appends the row to the list. Null for a control that shows nothing.
GUI_ITEM* BuildQuestionRow(GUI_ITEM& list, CONTROL_INFO& control);

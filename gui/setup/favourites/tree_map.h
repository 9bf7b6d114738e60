// The setup tree map: the questions of a form as a tree, in which a link opens into the questions of its form.
#pragma once

#include "engine/core/setup_records.h"
#include "gui/setup/items/page_table.h"

// The top-level forms that have a tree.
std::vector<const PAGE_INFO*> TreeMapPages();

// Appends a copy of `entry` for each question, with the question's prompt as its text.
void AddPageQuestions(GUI_ITEM& list, const PAGE_INFO& page, const Item& entry);

// The question that a tree entry stands for; null when its driver has withdrawn it since.
CONTROL_INFO* QuestionOfTreeEntry(const GUI_ITEM& entry);

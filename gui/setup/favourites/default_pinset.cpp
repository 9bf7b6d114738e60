/*
 * Finds the questions a board starts with as favourites by walking the controls of each page that
 * has a form page and comparing them with a fixed table.
 */
#include "gui/setup/favourites/default_pinset.h"

#include <algorithm>

#include "engine/core/opcodes.h"
#include "engine/core/questions.h"
#include "engine/core/setup_tables.h"
#include "gui/setup/forms/form_pages.h"
#include "platform/uefi/private/form_ids.h"
#include "platform/uefi/private/special_control.h"

namespace {

// Questions are known by the string id that their prompt has in the board's form package.
struct DefaultFavourite {
    uint16_t prompt;
    uint16_t formId;

    // Lets std::ranges::find compare whole entries, so prompt and form must both match: 2338
    // counts on kFormBoot and on no other form.
    bool operator==(const DefaultFavourite&) const = default;
};

constexpr DefaultFavourite kDefaults[] = {
    {1975, kFormTuning},  {2021, kFormTuning},          {1839, kFormTuning},
    {1843, kFormTuning},  {1842, kFormTuning},          {1846, kFormTuning},
    {1849, kFormTuning},  {1938, kFormTuning},          {195, kFormProcessor},
    {505, kFormAdvanced}, {2886, kFormAdvanced},        {38, kFormBoot},
    {2338, kFormBoot},    {36, kFormBootConfiguration}, {1773, kFormBootConfiguration},
    {1218, kFormBoot},
};

bool IsDefaultFavourite(const CONTROL_INFO& control, uint16_t formId) {
    const DefaultFavourite candidate{GetPromptToken(control.question), formId};
    // A control with a special value is left out even if the table names it.
    return std::ranges::find(kDefaults, candidate) != std::end(kDefaults) &&
           GetSpecialControlValue(control) == kNotSpecial;
}

}  // namespace

std::vector<const CONTROL_INFO*> FindDefaultFavourites() {
    std::vector<const CONTROL_INFO*> found;
    for (const PAGE_INFO* page : Pages()) {
        if (!HasFormPage(*page)) continue;
        for (const CONTROL_INFO* control : PageControls(page->pageIndex)) {
            // The result follows the order of pages and controls, not that of kDefaults. A table
            // entry without a matching control adds nothing.
            if (IsDefaultFavourite(*control, page->formId)) found.push_back(control);
        }
    }
    return found;
}

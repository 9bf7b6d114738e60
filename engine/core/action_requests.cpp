#include "engine/core/action_requests.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/callbacks.h"
#include "engine/core/graphical_setup.h"
#include "engine/core/questions.h"
#include "engine/core/setup_tables.h"
#include "engine/core/variable_cache.h"
#include "platform/runtime/fallible.h"

bool gFormDiscarded = false;

namespace {

struct QuestionPlace {
    size_t offset;
    size_t width;
};

// For each variable index, where the questions of the page and of those behind its links lie. Nothing when memory is
// short: another driver's form may hold any number of questions.
std::optional<std::vector<std::vector<QuestionPlace>>> CollectQuestions(uint32_t firstPageIndex) {
    std::vector<std::vector<QuestionPlace>> places;
    std::vector<uint32_t> pages;
    if (!TryResize(places, VariableCount()) || !TryAppend(pages, firstPageIndex)) return std::nullopt;
    for (size_t next = 0; next < pages.size(); ++next) {
        for (const CONTROL_INFO* control : PageControls(pages[next])) {
            if (control->question == nullptr) continue;
            if (control->IsLink()) {
                // A link that could not be resolved leads to the main page, and from there to all of setup.
                const uint32_t destination = control->destinationPageIndex;
                if (destination != kMainPageIndex && std::ranges::find(pages, destination) == pages.end() &&
                    !TryAppend(pages, destination))
                    return std::nullopt;
            } else if (HasStorage(*control) && control->variableIndex < places.size()) {
                const size_t width = GetStorageWidth(*control);
                if (width != 0 &&
                    !TryAppend(places[control->variableIndex], QuestionPlace{GetVarStoreOffset(*control), width}))
                    return std::nullopt;
            }
        }
    }
    // The language is stored the moment it is chosen, and the orders only as a whole, by a save.
    for (const uint32_t index : {kLanguageVariable, kBootOrderVariable, kLegacyOrderVariable, kDriverOrderVariable}) {
        if (index < places.size()) places[index].clear();
    }
    return places;
}

// The stored value, padded with zeros so that it holds the whole varstore and every place. Nothing when it could not
// be read: what a store holds beyond the page's questions is then unknown, and zeros in its place would be written.
std::optional<std::vector<uint8_t>> ReadPadded(uint32_t variableIndex, std::span<const QuestionPlace> places) {
    std::optional<std::vector<uint8_t>> stored = TryReadSetupVariable(variableIndex);
    if (!stored) return std::nullopt;
    size_t size = stored->empty() ? VariableAt(variableIndex)->size : stored->size();
    for (const QuestionPlace& place : places) size = std::max(size, place.offset + place.width);
    if (!TryResize(*stored, size)) return std::nullopt;
    return stored;
}

}  // namespace

EFI_STATUS ApplyPageQuestions(uint32_t pageIndex) {
    const auto collected = CollectQuestions(pageIndex);
    if (!collected) return EFI_OUT_OF_RESOURCES;
    const std::vector<std::vector<QuestionPlace>>& places = *collected;
    EFI_STATUS result = EFI_SUCCESS;
    for (uint32_t index = 0; index < places.size(); ++index) {
        if (places[index].empty()) continue;
        std::optional<std::vector<uint8_t>> value = ReadPadded(index, places[index]);
        EFI_STATUS status = EFI_DEVICE_ERROR;
        if (value) {
            for (const QuestionPlace& place : places[index])
                ReadQuestionValue(index, place.offset, place.width, &(*value)[place.offset]);
            status = StoreSetupVariable(index, *value);
        }
        if (!EFI_ERROR(result)) result = status;
    }
    return result;
}

void DiscardPageQuestions(uint32_t pageIndex) {
    // Short of memory the working values stay as they are, as for a store that could not be read.
    const auto collected = CollectQuestions(pageIndex);
    if (!collected) return;
    const std::vector<std::vector<QuestionPlace>>& places = *collected;
    for (uint32_t index = 0; index < places.size(); ++index) {
        if (places[index].empty()) continue;
        // A store that could not be read leaves its questions' working values as they are.
        std::optional<std::vector<uint8_t>> stored = ReadPadded(index, places[index]);
        if (!stored) continue;
        for (const QuestionPlace& place : places[index]) {
            AccessVariableCache(CacheAccess::kWrite, gVariableCache, index, place.offset, place.width,
                                &(*stored)[place.offset]);
        }
    }
}

void ProcessActionRequest(EFI_BROWSER_ACTION_REQUEST request) {
    switch (request) {
    case EFI_BROWSER_ACTION_REQUEST_RESET: return ConfirmResetWithoutSaving();
    case EFI_BROWSER_ACTION_REQUEST_SUBMIT: return ConfirmSaveAndExit();
    case EFI_BROWSER_ACTION_REQUEST_EXIT: return ConfirmExitWithoutSaving();
    case EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT:
    case EFI_BROWSER_ACTION_REQUEST_FORM_APPLY:
        if (EFI_ERROR(ApplyPageQuestions(gCurrentPageIndex))) ShowSaveError();
        break;
    case EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT:
    case EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD:
        gFormDiscarded = true;
        DiscardPageQuestions(gCurrentPageIndex);
        break;
    default: return;
    }
    if (request == EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT ||
        request == EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT) {
        LeaveCurrentForm();
    }
}

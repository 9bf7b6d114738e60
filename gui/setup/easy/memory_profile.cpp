#include "gui/setup/easy/memory_profile.h"

#include "engine/core/hii_strings.h"
#include "gui/setup/easy/easy_keys.h"
#include "gui/setup/easy/easy_mode.h"
#include "gui/setup/theme.h"
#include "platform/runtime/services.h"
#include "platform/runtime/text.h"
#include "platform/uefi/private/oc_settings.h"
#include "resources/string_ids.h"

using namespace easy;

namespace {

// The profiles that there are, and last "Disabled".
std::vector<std::u16string> ProfileNames() {
    const auto* board = LocateProtocol<OcSettingsProtocol>();
    const uint8_t profiles = board ? board->GetProfiles() : 0;
    std::vector<std::u16string> names;
    if (profiles & MEMORY_PROFILE_1) names.push_back(SetupText(STR_MEMORY_PROFILE_1));
    if (profiles & MEMORY_PROFILE_2) names.push_back(SetupText(STR_MEMORY_PROFILE_2));
    names.push_back(SetupText(STR_MEMORY_PROFILE_OFF));
    return names;
}

void ShowDescription(bool isDisabled) {
    const auto* board = isDisabled ? nullptr : LocateProtocol<OcSettingsProtocol>();
    const std::u16string description(board ? BoundedText(board->description, std::size(board->description)) : u"");
    // The board's text is English; this one word of it is ours to translate.
    if (!board || description == u"Disabled") return SetItemString(gEasyModePage[kProfileText], STR_DISABLED);
    ShowComputedText(gEasyModePage[kProfileText], STR_SHOWN_MEMORY_PROFILE, description);
}

void OnMemoryProfileChanged(GUI_ITEM& choice) {
    const auto index = static_cast<size_t>(choice.own.number);
    const size_t disabled = choice.own.record.options.size() - 1;
    if (const auto* board = LocateProtocol<OcSettingsProtocol>()) board->SelectProfile(index);
    ShowDescription(index == disabled);
}

}  // namespace

Item MemoryProfileChoice() {
    return ComboBox().OnActivate(OnMemoryProfileChanged).OnUpdate([](GUI_ITEM& choice) {
        choice.own.record.options = ProfileNames();
    });
}

void ShowMemoryProfileText(bool forceDisabled) {
    std::vector<std::u16string> names = ProfileNames();
    const size_t disabled = names.size() - 1;
    OC_STATE state = {.profile = OC_STATE::kNoProfile, .reserved = {}};
    if (!forceDisabled && disabled != 0) LocateProtocol<OcSettingsProtocol>()->GetState(&state);

    const size_t selected = std::min<size_t>(state.profile, disabled);
    SetItemLines(gEasyModePage[kProfileChoice], std::move(names), selected);
    ShowDescription(selected == disabled);
}

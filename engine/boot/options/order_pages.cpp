#include "engine/boot/options/order_pages.h"

#include <algorithm>

#include "engine/boot/languages.h"
#include "engine/boot/options/legacy_groups.h"
#include "engine/core/deferred_strings.h"
#include "engine/core/hii_strings.h"
#include "engine/core/questions.h"
#include "engine/core/variable_cache.h"
#include "engine/textui/title_strings.h"
#include "platform/runtime/byte_reader.h"
#include "platform/runtime/fallible.h"
#include "platform/uefi/private/variable_indexes.h"
#include "resources/string_ids.h"

namespace {

constexpr size_t kNoDefault = SIZE_MAX;

struct Option {
    EFI_STRING_ID text;
    uint16_t value;
};

// The names of a table's options as strings of the package that holds its order page. Every position of the page
// lists them all, so they are made once, and the boot override's rows that name the same entries take the same
// strings. So a string here may be on show elsewhere, and a new name gets a string of its own.
class OptionTokens {
public:
    void UsePackage(EFI_HII_HANDLE package) {
        if (package != package_) tokens_.clear();
        package_ = package;
    }

    EFI_STRING_ID Get(EFI_HII_HANDLE package, size_t index, const std::u16string& name) {
        if (package != package_) return NewStringAllLanguages(package, name);
        if (tokens_.size() <= index) tokens_.resize(index + 1, kNoString);
        EFI_STRING_ID& token = tokens_[index];
        if (token != kNoString && ReusedString(package, token) == name) return token;
        return token = SharedStringAllLanguages(package, name);
    }

private:
    EFI_HII_HANDLE package_ = nullptr;
    std::vector<EFI_STRING_ID> tokens_;
};

OptionTokens gBootOptionTokens;
OptionTokens gDriverOptionTokens;

// Every expansion of a page's special rows copies the same prompts, helps and "Disabled", and each copy is a string
// written in every language; so a copy is kept for as long as it still says what its original says.
struct KeptCopy {
    EFI_HII_HANDLE from;
    EFI_STRING_ID token;
    EFI_HII_HANDLE to;
    EFI_STRING_ID copy;
};
std::vector<KeptCopy> gKeptCopies;

// With its translations.
EFI_STRING_ID CopyString(EFI_HII_HANDLE from, EFI_STRING_ID token, EFI_HII_HANDLE to) {
    if (token == 0 || from == to) return token;
    const std::u16string text = ReusedString(from, token).value_or(u"");
    const auto kept = std::ranges::find_if(
        gKeptCopies, [&](const KeptCopy& each) { return each.from == from && each.token == token && each.to == to; });
    if (kept != gKeptCopies.end() && ReusedString(to, kept->copy) == text) return kept->copy;

    // Each translation costs a read and a write, which can wait for the language to be shown.
    EFI_STRING_ID copy = DefersLanguages() ? CopyHiiStringShownFirst(to, text, from, token) : kNoString;
    if (copy == kNoString) {
        std::vector<std::u16string> texts;
        for (const SetupLanguage& language : gLanguages) {
            texts.push_back(HiiGetString(from, token, language.wideCode).value_or(text));
        }
        copy = NewStringEachLanguage(to, texts);
    }
    if (copy == kNoString) return copy;
    if (kept != gKeptCopies.end()) {
        kept->copy = copy;
    } else {
        // Without room to keep it, the next expansion makes another copy.
        static_cast<void>(TryAppend(gKeptCopies, KeptCopy{from, token, to, copy}));
    }
    return copy;
}

// Replaces the template's options. Returns the new question opcode; null when the control has none.
EFI_IFR_QUESTION_HEADER* WriteOptions(CONTROL_INFO& control, std::span<const Option> options, size_t defaultIndex) {
    const std::span<uint8_t> space = ReserveOptionSpace(options.size(), control);
    if (space.empty()) return nullptr;
    auto& question = OpcodeAs<EFI_IFR_QUESTION_HEADER>(reinterpret_cast<Opcode*>(space.data()));

    // Written straight into the room, which has more than enough for each option and the END.
    uint8_t* out = space.data() + question.Header.Length;
    const auto put = [&out](std::span<const uint8_t> bytes) { out = std::ranges::copy(bytes, out).out; };
    for (size_t index = 0; index < options.size(); ++index) {
        put(BytesOf(EFI_IFR_ONE_OF_OPTION{
            .Header = {EFI_IFR_ONE_OF_OPTION_OP, sizeof(EFI_IFR_ONE_OF_OPTION) + sizeof(uint16_t), 0},
            .Option = options[index].text,
            .Flags =
                static_cast<uint8_t>(EFI_IFR_TYPE_NUM_SIZE_16 | (index == defaultIndex ? EFI_IFR_OPTION_DEFAULT : 0)),
            .Type = EFI_IFR_TYPE_NUM_SIZE_16,
        }));
        put(BytesOf(options[index].value));
    }
    put(BytesOf(Opcode{EFI_IFR_END_OP, sizeof(Opcode), 0}));
    control.help = GetHelpToken(control.question);
    return &question;
}

EFI_IFR_QUESTION_HEADER* WriteOrderOptions(CONTROL_INFO& control, std::vector<Option> options, uint16_t marker,
                                           size_t defaultIndex) {
    if (defaultIndex >= options.size()) defaultIndex = kNoDefault;
    options.push_back({CopyString(gSetupHiiHandle, STR_DISABLED, control.hiiHandle), marker});
    return WriteOptions(control, options, defaultIndex);
}

}  // namespace

EFI_STRING_ID GetBootOrderOptionToken(EFI_HII_HANDLE package, size_t optionIndex) {
    if (optionIndex >= gBootOptions.size()) return kNoString;
    return gBootOptionTokens.Get(package, optionIndex, GetBootOptionName(gBootOptions[optionIndex]));
}

EFI_STRING_ID GetDriverOrderOptionToken(EFI_HII_HANDLE package, size_t optionIndex) {
    if (optionIndex >= gDriverOptions.size()) return kNoString;
    return gDriverOptionTokens.Get(package, optionIndex, gDriverOptions[optionIndex].name);
}

void FillBootOrderOptions(CONTROL_INFO* control, size_t defaultIndex) {
    gBootOptionTokens.UsePackage(control->hiiHandle);
    std::vector<Option> options;
    for (size_t index = 0; index < gBootOptions.size(); ++index) {
        options.push_back({GetBootOrderOptionToken(control->hiiHandle, index), gBootOptions[index].number});
    }
    WriteOrderOptions(*control, std::move(options), gDisabledOrderMarker, defaultIndex);
}

void FillDriverOrderOptions(CONTROL_INFO* control, size_t defaultIndex) {
    gDriverOptionTokens.UsePackage(control->hiiHandle);
    std::vector<Option> options;
    for (size_t index = 0; index < gDriverOptions.size(); ++index) {
        options.push_back({GetDriverOrderOptionToken(control->hiiHandle, index), gDriverOptions[index].number});
    }
    WriteOrderOptions(*control, std::move(options), gDisabledDriverOrderMarker, defaultIndex);
}

void FillLegacyGroupOptions(CONTROL_INFO* control, size_t defaultIndex) {
    if (!gCurrentLegacyGroup) return;
    std::vector<Option> options;
    for (const LEGACY_GROUP_MEMBER& member : gCurrentLegacyGroup->members) {
        options.push_back({NewStringAllLanguages(control->hiiHandle, member.name), member.bbsIndex});
    }
    auto* question = WriteOrderOptions(*control, std::move(options), gDisabledOrderMarker, defaultIndex);
    if (question && question->Header.OpCode == EFI_IFR_ONE_OF_OP) {
        question->VarStoreInfo += gCurrentLegacyGroup->groupOffset + LEGACY_DEV_ORDER_GROUP::kHeaderSize;
    }
}

void FillLanguageOptions(CONTROL_INFO* control) {
    std::vector<Option> options;
    for (const SetupLanguage& language : gLanguages) {
        options.push_back({language.nameToken, static_cast<uint16_t>(options.size())});
    }
    EFI_IFR_QUESTION_HEADER* question = WriteOptions(*control, options, kNoDefault);
    if (!question) return;
    // The languages' names are strings of the driver's own package, so the whole question moves there.
    control->prompt = question->Prompt = CopyString(control->hiiHandle, question->Prompt, gSetupHiiHandle);
    control->help = question->Help = CopyString(control->hiiHandle, question->Help, gSetupHiiHandle);
    control->hiiHandle = gSetupHiiHandle;
}

std::optional<uint16_t> GetLegacyGroupNeighbour(const CONTROL_INFO* control, bool up) {
    if (!gCurrentLegacyGroup) return std::nullopt;
    const size_t groupOffset = gCurrentLegacyGroup->groupOffset;
    const auto group = LEGACY_DEV_ORDER_GROUP::Read(GetCachedVariable(kLegacyOrderVariable), groupOffset);
    const size_t offset = GetVarStoreOffset(*control);
    const size_t firstSlot = groupOffset + LEGACY_DEV_ORDER_GROUP::kHeaderSize;
    if (!group || offset < firstSlot || offset >= groupOffset + group->Size()) return std::nullopt;

    const std::vector<uint16_t>& devices = group->devices;
    const size_t slot = (offset - firstSlot) / sizeof(uint16_t);
    if (devices[slot] == gDisabledOrderMarker) return devices[slot];
    if (up) return devices[slot > 0 ? slot - 1 : 0];
    const bool hasNext = slot + 1 < devices.size() && devices[slot + 1] != gDisabledOrderMarker;
    return devices[hasNext ? slot + 1 : slot];
}

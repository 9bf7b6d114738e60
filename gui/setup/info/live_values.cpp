/*
 * Reads memory timings, terminations and regulator voltages from the running hardware and formats
 * them for the question with a given prompt. The platform kind decides how a timing is reached:
 * through registers that show one selected channel at a time, or through an index and data
 * register pair. IsLiveValueQuestion also records which channels have memory, and GetLiveValueText
 * gives no timings until it has run. Reading a timing writes to shared select and index registers,
 * so the write and the read after it must stay together.
 */
#include "gui/setup/info/live_values.h"

#include <algorithm>
#include <array>
#include <span>

#include "engine/boot/platform/platform_queries.h"
#include "gui/setup/info/config_space.h"
#include "gui/setup/info/timing_registers.h"
#include "platform/runtime/hardware.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/oc_settings.h"

namespace {

// Kind 1 uses the select register and kinds 2 to 4 the index pair, of which kind 2 has its
// channels the other way round. Any other kind has no timings here.
constexpr uint8_t kDctKind = 1;
constexpr uint8_t kSwappedSmnKind = 2;
constexpr uint8_t kLastSmnKind = 4;

constexpr PCI_FUNCTION kAddressMap = {0x18, 1};
constexpr PCI_FUNCTION kDramController = {0x18, 2};
constexpr uint64_t kChannelSelect = ConfigAddress(kAddressMap, 0x10C);
constexpr uint32_t kChannelSelectMask = 7;
constexpr uint64_t kChipSelects[] = {ConfigAddress(kDramController, 0x40), ConfigAddress(kDramController, 0x48)};
constexpr uint64_t kPhyIndex = ConfigAddress(kDramController, 0x98);
constexpr uint64_t kPhyData = ConfigAddress(kDramController, 0x9C);
constexpr uint32_t kPhyAccessDone = 1u << 31;
// With a stall of one microsecond after each failed poll, the wait ends after about a millisecond.
constexpr int kPhyPolls = 1000;

constexpr PCI_FUNCTION kRootComplex = {0, 0};
constexpr uint64_t kSmnIndex = ConfigAddress(kRootComplex, 0xB8);
constexpr uint64_t kSmnData = ConfigAddress(kRootComplex, 0xBC);
constexpr uint32_t kSmnChannelBases[] = {0x50000, 0x150000};
constexpr uint32_t kSmnMemoryClock = 0x200;
constexpr uint32_t kSmnMemoryClockMask = 0x7F;

struct Resistance {
    uint8_t code;
    const char16_t* ohms;
};
constexpr Resistance kDriveStrengths[] = {{1, u"120"}, {3, u"60"}, {7, u"40"}, {15, u"30"}, {31, u"24"}, {63, u"20"}};
constexpr Resistance kTerminations[] = {
    {1, u"480"},    {4, u"240"},    {5, u"160"},   {12, u"120"}, {13, u"96"},    {15, u"80"},
    {21, u"68"},    {48, u"60"},    {49, u"53.3"}, {52, u"48"},  {53, u"43.6"},  {112, u"40"},
    {113, u"36.9"}, {116, u"34.3"}, {117, u"32"},  {124, u"30"}, {125, u"28.2"}, {127, u"26.7"},
};
// Texts are padded to this width so that columns line up. It must not be less than the longest
// entry above, which has four characters, or the padding count would wrap round.
constexpr size_t kTimingWidth = 5;

struct Regulator {
    uint16_t prompt;
    EFI_GUID protocol;
};
// Whatever GUID finds the protocol, VoltageText reads it through the VoltageProtocol interface.
constexpr Regulator kRegulators[] = {
    {1839, CoreVoltageProtocolGuid},
    {1865, "6AFC9097-9A43-4BDC-80BF-487167967DB8"_guid},
    {1938, HardwareInfoProtocol::kGuid},
    {1941, "D9E31335-3EAE-43A0-927D-353E730E9C02"_guid},
    {1944, "7A820971-026C-4413-8509-D128274A2B7B"_guid},
    {1947, "100B7135-7E0D-4F78-A011-5CBD6839E92A"_guid},
    {1951, "9655D846-8F47-4C1C-BC18-97C1837393AE"_guid},
};

// By LIVE_CHANNEL_A and LIVE_CHANNEL_B.
std::array<bool, 2> gChannelPresent;

// Works for any table whose rows have a prompt member, and gives null for a prompt that is not in
// it.
template <typename Row, size_t kCount>
const Row* FindPrompt(const Row (&table)[kCount], uint16_t prompt) {
    const Row* row = std::ranges::find(table, prompt, &Row::prompt);
    return row == std::end(table) ? nullptr : row;
}

uint8_t PlatformKind() {
    // 0 matches no known kind, so a query that sets nothing leads to no register access.
    uint8_t kind = 0;
    ReadPlatformKind(&kind, nullptr);
    return kind;
}

bool HasSmn(uint8_t kind) { return kind >= kSwappedSmnKind && kind <= kLastSmnKind; }

uint32_t Extract(const TIMING_FIELD& field, uint32_t value, LIVE_VALUE_SOURCE channel) {
    // The shift comes before the mask, so masks are written as if the field began at bit 0: 0x1234
    // with shift 8 and mask 0x1F gives 0x12. channelBShift serves registers that hold both
    // channels side by side.
    return value >> (field.shift + (channel == LIVE_CHANNEL_B ? field.channelBShift : 0)) & field.mask;
}

void SelectDctChannel(LIVE_VALUE_SOURCE channel) {
    // Changes only the three select bits. The choice stays in force after the read, so each reader
    // selects its own channel first.
    MmioWrite32(kChannelSelect, (MmioRead32(kChannelSelect) & ~kChannelSelectMask) | channel);
}

uint32_t ReadSmn(uint8_t kind, LIVE_VALUE_SOURCE channel, uint32_t offset) {
    // For kind 2, channel A takes base 1 - 0 = 1, so offset 0x200 is read at 0x150200. The data
    // register shows whatever the index names last.
    MmioWrite32(kSmnIndex, kSmnChannelBases[kind == kSwappedSmnKind ? 1 - channel : channel] + offset);
    return MmioRead32(kSmnData);
}

bool HasMemory(uint8_t kind, LIVE_VALUE_SOURCE channel) {
    // A memory clock field of 0 marks a channel without memory.
    if (HasSmn(kind)) return (ReadSmn(kind, channel, kSmnMemoryClock) & kSmnMemoryClockMask) != 0;
    if (kind != kDctKind) return false;
    SelectDctChannel(channel);
    // The register values serve as the condition: one chip select register that is not 0 is
    // enough.
    return std::ranges::any_of(kChipSelects, MmioRead32);
}

uint32_t ReadDctField(const TIMING_FIELD& field, LIVE_VALUE_SOURCE channel) {
    SelectDctChannel(channel);
    const uint32_t value = Extract(field, MmioRead32(ConfigAddress(kDramController, field.address)), channel);
    // The register holds the command rate less one, so a stored 0 shows as 1.
    return field.prompt == kCommandRatePrompt ? value + 1 : value;
}

// Nothing when the controller does not answer.
std::optional<uint32_t> ReadDctPhyField(const TIMING_FIELD& field, LIVE_VALUE_SOURCE channel) {
    SelectDctChannel(channel);
    MmioWrite32(kPhyIndex, field.address);
    for (int poll = 0; poll < kPhyPolls; ++poll) {
        // The data register counts only once the done bit is set, so it is read after the test and
        // not before.
        if (MmioRead32(kPhyIndex) & kPhyAccessDone) return Extract(field, MmioRead32(kPhyData), channel);
        gBS->Stall(1);
    }
    return std::nullopt;
}

std::u16string ResistanceText(uint16_t prompt, uint32_t code) {
    std::span<const Resistance> table = kTerminations;
    // Prompt ids tell the tables apart: those below the first termination prompt are drive
    // strengths.
    if (prompt < kFirstTerminationPrompt) table = kDriveStrengths;
    const auto found = std::ranges::find(table, code, &Resistance::code);
    // A code that the table does not list shows as 0.
    std::u16string text = found == table.end() ? u"0" : found->ohms;
    return text.insert(0, kTimingWidth - text.size(), u' ');
}

std::u16string ClocksText(uint32_t clocks) { return Format(u"%*d", kTimingWidth, clocks); }

// Clock counts are looked up first, then resistances. A prompt in neither table and a controller
// that stays silent both give an empty text.
std::u16string DctTimingText(uint16_t prompt, LIVE_VALUE_SOURCE channel) {
    if (const TIMING_FIELD* field = FindPrompt(kDctFields, prompt)) return ClocksText(ReadDctField(*field, channel));
    const TIMING_FIELD* field = FindPrompt(kPhyFields, prompt);
    const std::optional<uint32_t> code = field ? ReadDctPhyField(*field, channel) : std::nullopt;
    return code ? ResistanceText(prompt, *code) : u"";
}

std::u16string TimingText(uint16_t prompt, LIVE_VALUE_SOURCE channel) {
    // The size test comes first because LIVE_REGULATOR is 255 and would index far past the two
    // channels.
    if (channel >= gChannelPresent.size() || !gChannelPresent[channel]) return {};
    const uint8_t kind = PlatformKind();
    if (kind == kDctKind) return DctTimingText(prompt, channel);
    if (!HasSmn(kind)) return {};
    const TIMING_FIELD* field = FindPrompt(kSmnFields, prompt);
    return ClocksText(field ? Extract(*field, ReadSmn(kind, channel, field->address), channel) : 0);
}

std::u16string VoltageText(uint16_t prompt) {
    const Regulator* regulator = FindPrompt(kRegulators, prompt);
    const auto* protocol = regulator ? LocateProtocol<VoltageProtocol>(regulator->protocol) : nullptr;
    uint64_t millivolts = 0;
    if (protocol) protocol->Read(&millivolts);
    // 1050 mV gives "1.050V". An unknown prompt or a missing protocol gives "0.000V".
    return Format(u"%d.%03dV", millivolts / 1000, millivolts % 1000);
}

}  // namespace

// Probes both channels on each call, whatever the prompt, and on kind 1 leaves channel B selected.
// Timings count only on the kind that has their table, while regulators are matched on all kinds.
std::optional<LIVE_VALUE_KIND> IsLiveValueQuestion(uint16_t promptToken) {
    const uint8_t kind = PlatformKind();
    gChannelPresent = {HasMemory(kind, LIVE_CHANNEL_A), HasMemory(kind, LIVE_CHANNEL_B)};

    const bool isDctTiming = FindPrompt(kDctFields, promptToken) || FindPrompt(kPhyFields, promptToken);
    if (kind == kDctKind && isDctTiming) return LIVE_VALUE_TIMING;
    if (HasSmn(kind) && FindPrompt(kSmnFields, promptToken)) return LIVE_VALUE_TIMING;
    if (FindPrompt(kRegulators, promptToken)) return LIVE_VALUE_VOLTAGE;
    return std::nullopt;
}

// The source alone picks the path: a regulator's prompt asked for with a channel is looked up as a
// timing.
std::u16string GetLiveValueText(uint16_t promptToken, LIVE_VALUE_SOURCE source) {
    return source == LIVE_REGULATOR ? VoltageText(promptToken) : TimingText(promptToken, source);
}

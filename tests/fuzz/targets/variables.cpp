// Load options and the variables that order them, choose legacy devices and assign keys, as another program may
// have left them in NVRAM.
#include "engine/boot/options/boot_options.h"
#include "engine/boot/options/legacy_groups.h"
#include "engine/boot/post/post_keys.h"
#include "platform/runtime/byte_writer.h"
#include "platform/runtime/load_option.h"
#include "platform/runtime/text.h"
#include "platform/uefi/private/boot_variables.h"
#include "platform/uefi/protocols/legacy_bios.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/sim/devices/legacy_bios.h"
#include "tests/sim/firmware/device_paths.h"

namespace {

using fuzz::Bytes;

// The GUID is kept by reference, so an entry must name one that outlives the table.
struct StoredVariable {
    const char16_t* name;
    const EFI_GUID& guid;
};

// The parts of an input, in this order.
const StoredVariable kVariables[] = {
    {u"Boot0000", EFI_GLOBAL_VARIABLE},      {u"Boot0001", EFI_GLOBAL_VARIABLE},
    {u"Boot0002", EFI_GLOBAL_VARIABLE},      {u"BootOrder", EFI_GLOBAL_VARIABLE},
    {u"Driver0000", EFI_GLOBAL_VARIABLE},    {u"DriverOrder", EFI_GLOBAL_VARIABLE},
    {u"LegacyDevOrder", LegacyDevOrderGuid}, {u"Key0000", EFI_GLOBAL_VARIABLE},
    {u"Key0001", EFI_GLOBAL_VARIABLE},
};

// Part i of the input becomes the value of variable i, and parts beyond the table are ignored. An
// empty part still goes to Set, which keeps it apart from a part that is missing at the end.
void RunVariables(sim::Machine& machine, std::span<const uint8_t> input) {
    const auto parts = fuzz::SplitParts(input);
    for (size_t i = 0; i < std::size(kVariables); ++i) {
        if (i < parts.size()) {
            machine.nvram.Set(kVariables[i].name, kVariables[i].guid, Bytes(parts[i].begin(), parts[i].end()));
        } else {
            // Without this, a value set by an earlier run on the same machine would remain and the
            // result would depend on more than this input.
            machine.nvram.Delete(kVariables[i].name, kVariables[i].guid);
        }
    }
    // Parses the first part directly, so the parser sees it whatever BootOrder holds. The check
    // matters because an input may give no parts.
    if (!parts.empty()) ParseLoadOption(parts[0]);
    EnumerateBootOptions();
    for (const BOOT_OPTION_ENTRY& option : gBootOptions) GetBootOptionName(option);
    BuildLegacyGroups();
    LoadHotKeys();
}

// An attributes argument replaces the default instead of adding to it: the "Hidden" seed is
// therefore not marked active.
Bytes Option(const std::u16string& name, const Bytes& path, uint32_t attributes = LOAD_OPTION_ACTIVE) {
    return SerializeLoadOption({attributes, name, path, {}});
}

Bytes Words(std::initializer_list<uint16_t> words) {
    ByteWriter out;
    for (const uint16_t word : words) out.U16(word);
    return out.Take();
}

std::vector<Bytes> VariableSeeds() {
    const Bytes disk = sim::Path({sim::PciRootNode(), sim::PciNode(31, 2), sim::SataNode(0)});
    const Bytes file = sim::Path({sim::PciRootNode(), sim::UsbNode(1), sim::FileNode(u"\\EFI\\BOOT\\BOOTX64.EFI")});
    const Bytes legacy = sim::Path({sim::PathNode(5, 1, ByteWriter().U16(BBS_HARDDISK).U16(0).U8(0).Take())});
    const Bytes option = Option(u"Disk", disk);
    // The checksum covers the same bytes that the first seed stores as Boot0000, so the key
    // matches its option. Bit 30 announces a single keystroke, the last two words.
    const Bytes key =
        ByteWriter().U32(1u << 30).U32(Crc32(option.data(), option.size())).U16(0).U16(0x0B).U16(0).Take();
    // The first seed fills eight variables and leaves Key0001 deleted. The second stops at
    // BootOrder, which names option 0 twice and option 7, for which the table has no variable.
    return {fuzz::JoinParts({option, Option(u"Stick", file), Option(u"Legacy", legacy), Words({0, 1, 2}),
                             Option(u"Driver", file), Words({0}), sim::LegacyBios::Group(BBS_HARDDISK, {0, 1}), key}),
            fuzz::JoinParts({Option(u"Hidden", disk, LOAD_OPTION_HIDDEN), {}, {}, Words({0, 0, 7})})};
}

const fuzz::Registration variables({"variables", sim::Boot::BoardAndDriver, RunVariables, VariableSeeds});

}  // namespace

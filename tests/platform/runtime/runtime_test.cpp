#include <algorithm>

#include "platform/runtime/byte_writer.h"
#include "platform/runtime/device_path.h"
#include "platform/runtime/load_option.h"
#include "platform/runtime/print.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variables.h"
#include "tests/sim/machine.h"

namespace {

using sim::Bytes;

TEST(FormatTest, Directives) {
    constexpr EFI_GUID kGuid = "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"_guid;
    const std::pair<std::u16string, const char*> cases[] = {
        {Format(u"%05d|%5d|%*d|%%", -42, -42, 3, 7), "-0042|  -42|  7|%"},
        {Format(u"%x %X %lx %04X", -1, 0xABC, int64_t{-1}, uint8_t{10}), "ffffffff ABC ffffffffffffffff 000A"},
        {Format(u"%ld %ld", INT64_MIN, UINT64_MAX), "-9223372036854775808 18446744073709551615"},
        {Format(u"%s %a %8S %c", u"wide", "narrow", "x", u'!'), "wide narrow x !"},
        {Format(u"%g %G", kGuid, &kGuid), "8be4df61-93ca-11d2-aa0d-00e098032b8c 8BE4DF61-93CA-11D2-AA0D-00E098032B8C"},
        {Format(u"%r %r", EFI_NOT_FOUND, kStatusErrorBit), "EFI_NOT_FOUND Status Code(8000000000000000)"},
        {Format(u"[%s] [%q] [%d] %", 5), "[] [] [] "},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(Narrow(text), expected);

    // A narrow format is read as it stands, its bytes above 0x7F too.
    const std::pair<std::string, const char*> narrowCases[] = {
        {FormatAscii("%05d|%5d|%*d|%%", -42, -42, 3, 7), "-0042|  -42|  7|%"},
        {FormatAscii("%a=%02x \xE9%s%", "tag", 7, u"!"), "tag=07 \xE9!"},
        {FormatAscii("%%%%%ld%%", -1), "%%-1%"},
    };
    for (const auto& [text, expected] : narrowCases) EXPECT_EQ(text, expected);
}

// A debug line is narrow from the start: each text is cut, and a character beyond Latin-1 becomes '?'.
TEST_F(MachineTest, DebugLineCutsItsTextsAndNarrowsThem) {
    machine.PowerOn(Boot::FirmwareOnly);
    machine.log.text.clear();
    const std::u16string wide = u"\u00E9\u4E2D" + std::u16string(kLongestDebugText, u'w');
    DebugPrint("%s|%a|%r|%05x|%c\n", wide, std::string(kLongestDebugText + 1, 'n'), EFI_NOT_FOUND, 0xAB, u'\u4E2D');
    EXPECT_EQ(machine.log.text, "\xE9?" + std::string(kLongestDebugText - 2, 'w') + "|" +
                                    std::string(kLongestDebugText, 'n') + "|EFI_NOT_FOUND|000ab|?\n");
}

TEST(ByteReaderTest, AnOverrunGivesZerosAndLasts) {
    const Bytes bytes = {1, 2, 3, 'a', 'b'};
    ByteReader in(bytes);
    EXPECT_EQ(in.U16BigEndian(), 0x0102);
    EXPECT_EQ(in.U32(), 0u);
    in.Seek(0);
    EXPECT_EQ(in.U8(), 0);
    EXPECT_TRUE(in.Overran());

    ByteReader unterminated(bytes);
    EXPECT_EQ(unterminated.AsciiString(), "");
    EXPECT_TRUE(unterminated.Overran());
}

// A malformed option is told from one that memory was too short to copy, even when memory runs short too.
TEST_F(MachineTest, LoadOptionIsRefusedWhereverItIsCutAndAShortageIsToldApart) {
    machine.PowerOn(Boot::FirmwareOnly);
    const DevicePathPtr path = DevicePathFromFileName(nullptr, u"\\a.efi");
    const std::u16string description = u"A description too long to stay inside the string";
    Bytes stored = SerializeLoadOption({LOAD_OPTION_ACTIVE, description, DevicePathBytes(path.get())});
    const std::optional<LoadOption> whole = ParseLoadOption(stored).option;
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->description, description);
    EXPECT_EQ(DevicePathSize(whole->Path()), 22u);

    machine.pool.FailSize((description.size() + 1) * sizeof(char16_t));
    const ParsedLoadOption refused = ParseLoadOption(stored);
    machine.pool.StopFailing();
    EXPECT_TRUE(refused.outOfMemory);
    EXPECT_FALSE(refused.option);

    const auto expectMalformed = [this](const Bytes& bytes, const std::string& trace) {
        for (const bool memoryIsShort : {false, true}) {
            if (memoryIsShort) machine.pool.FailAfter(0);
            const ParsedLoadOption parsed = ParseLoadOption(bytes);
            machine.pool.StopFailing();
            EXPECT_FALSE(parsed.option) << trace;
            EXPECT_FALSE(parsed.outOfMemory) << trace;
        }
    };
    for (size_t length = 0; length < stored.size(); ++length) {
        expectMalformed(Bytes(stored.begin(), stored.begin() + length), "cut at " + std::to_string(length));
    }
    const size_t nodeLength = whole->path.data() - stored.data() + offsetof(EFI_DEVICE_PATH_PROTOCOL, Length);
    for (const uint8_t length : {0, 3, 20, 200}) {
        stored[nodeLength] = length;
        expectMalformed(stored, "node of " + std::to_string(length));
    }
}

// Writing no bytes would delete the variable, and part of an option would be another option.
TEST_F(MachineTest, AnOptionThatMemoryCannotHoldIsWrittenAsNothing) {
    constexpr size_t kLargestBlock = 1024;
    machine.PowerOn(Boot::FirmwareOnly);
    const Bytes data(2 * kLargestBlock, 7);
    const LoadOption option{LOAD_OPTION_ACTIVE, u"Large", {}, data};
    machine.pool.FailLargerThan(kLargestBlock);
    EXPECT_TRUE(SerializeLoadOption(option).empty());
    machine.pool.StopFailing();
    EXPECT_FALSE(machine.IsHalted());
    EXPECT_EQ(SerializeLoadOption(option).size(), sizeof(uint32_t) + sizeof(uint16_t) + sizeof(u"Large") + data.size());
}

TEST_F(MachineTest, LoadOptionsAreFoundWhateverCaseTheirWriterChose) {
    machine.PowerOn(Boot::FirmwareOnly);
    for (const char16_t* name : {u"Boot000a", u"boot0001", u"BOOT0002", u"Boot000B", u"Boot000b", u"Boot00G1",
                                 u"Boot00011", u"Boot001", u"Key000b"}) {
        machine.nvram.Set(name, EFI_GLOBAL_VARIABLE, {1});
    }
    machine.nvram.Set(u"Boot0003", "B4909CF3-7B93-4751-9BD8-5BA8220B9BB2"_guid, {1});

    std::vector<std::string> names;
    const std::optional<std::vector<LoadOptionVariable>> options = ListLoadOptions(u"Boot");
    ASSERT_TRUE(options);
    for (const LoadOptionVariable& option : *options) {
        names.push_back(std::to_string(option.number) + " " + Narrow(option.name));
    }
    EXPECT_EQ(names, std::vector<std::string>({"1 boot0001", "2 BOOT0002", "10 Boot000a", "11 Boot000B"}));
    EXPECT_EQ(LoadOptionVariableName(u"Boot", 10), u"Boot000a");
    EXPECT_EQ(LoadOptionVariableName(u"Key", 11), u"Key000b");
    EXPECT_EQ(LoadOptionVariableName(u"Boot", 12), u"Boot000C");
}

// Part of the store is no list: a caller could take a listed number for a free one.
TEST_F(MachineTest, AStoreThatCannotBeListedWholeIsNoList) {
    constexpr size_t kNameLength = 200;
    machine.PowerOn(Boot::FirmwareOnly);
    machine.nvram.Set(u"boot0001", EFI_GLOBAL_VARIABLE, {1});
    const std::u16string longName(kNameLength, u'n');
    machine.nvram.Set(longName, EFI_GLOBAL_VARIABLE, {1});

    const std::optional<std::vector<VariableName>> whole = ListVariables();
    ASSERT_TRUE(whole);
    EXPECT_EQ(std::ranges::count(*whole, longName, &VariableName::name), 1);

    // The name buffer that the firmware asks to grow, and the copy of the long name.
    for (const size_t refused : {(kNameLength + 2) * sizeof(char16_t), (kNameLength + 1) * sizeof(char16_t)}) {
        machine.pool.FailSize(refused);
        EXPECT_FALSE(ListVariables()) << refused;
        EXPECT_FALSE(ListLoadOptions(u"Boot")) << refused;
        EXPECT_FALSE(LoadOptionVariableName(u"Boot", 1)) << refused;
        // The usual spelling is found without a list.
        machine.nvram.Set(u"Boot0002", EFI_GLOBAL_VARIABLE, {1});
        EXPECT_EQ(LoadOptionVariableName(u"Boot", 2), u"Boot0002");
        machine.pool.StopFailing();
    }
}

}  // namespace

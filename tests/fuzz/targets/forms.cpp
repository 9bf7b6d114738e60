// Form packages from other drivers, read alone and as setup parses them into pages, the configuration strings that they
// answer with, and the NVAR defaults stores.
#include <memory>

#include "engine/boot/languages.h"
#include "engine/core/conditions.h"
#include "engine/core/control_defaults.h"
#include "engine/core/defaults.h"
#include "engine/core/forms/form_sets.h"
#include "engine/core/package_changes.h"
#include "engine/core/questions.h"
#include "engine/core/setup_data.h"
#include "engine/core/setup_tables.h"
#include "engine/core/values/config_strings.h"
#include "engine/core/values/nvar_store.h"
#include "engine/core/variable_cache.h"
#include "platform/runtime/byte_writer.h"
#include "platform/uefi/private/setup_variable.h"
#include "platform/uefi/private/variable_indexes.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/sim/firmware/hii_database.h"
#include "tests/support/form_driver.h"

namespace {

using namespace ifr;
using fuzz::Bytes;

// The driver whose packages the fuzzer writes, made anew for each machine.
std::unique_ptr<FormDriver> gDriver;

void PrepareDriver(sim::Machine&) {
    gDriver.reset(new FormDriver(7));
    InitLanguages();
}

// Everything that setup asks of a question while it shows a page.
void VisitControls(EFI_HII_HANDLE handle) {
    for (const PAGE_INFO* page : Pages()) {
        if (page->hiiHandle != handle) continue;
        for (const CONTROL_INFO* control : PageControls(page->pageIndex)) {
            GetControlConditionState(*control);
            GetOptionList(*control);
            GetSpecialControlValue(*control);
            LoadPageDefaults(*control, 0);
            std::vector<uint8_t> value;
            if (ReadControlValue(*control, value) == EFI_SUCCESS) QuestionValueToText(value);
        }
    }
}

// The reader of a form package alone: its opcodes' bounds and scopes, and the identity of each form set.
void RunFormPackage(sim::Machine&, std::span<const uint8_t> input) {
    const FormPackage package(input);
    for (size_t number = 0; number < package.FormSetCount(); ++number) GetFormSetIdentity(package.FormSetAt(number));
}

std::vector<Bytes> FormSetSeeds() {
    FormDriver driver(7);
    return {driver.FormSetOfEveryKind(u"Fuzzed").bytes,
            driver.FormSet(u"Small", Form(1, 0, {CheckBox({.id = 1}), Numeric({.id = 2, .offset = 1}, 1)})).bytes};
}

// A form package as the HII database holds it, header included.
std::vector<Bytes> FormPackageSeeds() {
    std::vector<Bytes> packages;
    for (const Bytes& formSet : FormSetSeeds()) packages.push_back(sim::HiiPackage(EFI_HII_PACKAGE_FORMS, formSet));
    return packages;
}

const fuzz::Registration ifr({"ifr", sim::Boot::FirmwareOnly, RunFormPackage, FormPackageSeeds});

// Another driver's form set as setup meets it while it runs: the driver updates its package, the engine parses the
// change into pages, and setup asks each question on them what it shows. The tables are built once, with the board's
// form sets, so that each input costs only its own form set.
void PrepareFormPages(sim::Machine& machine) {
    PrepareDriver(machine);
    gDriver->Publish(gDriver->FormSet(u"Placeholder", Form(1, 0, {CheckBox({.id = 1})})));
    if (BuildSetupData() == EFI_SUCCESS) InitDefaultsCaches();
}

void RunFormPages(sim::Machine&, std::span<const uint8_t> input) {
    Opcodes formSet;
    formSet.bytes.assign(input.begin(), input.end());
    gDriver->Update(formSet);
    ApplyQueuedPackageChanges();
    VisitControls(gDriver->hiiHandle);
}

const fuzz::Registration formPages({"form_pages", sim::Boot::BoardAndDriver, RunFormPages, FormSetSeeds,
                                    PrepareFormPages});

// The first part is the driver's answer to ExtractConfig, the second a configuration that setup reads back.
void PrepareConfigString(sim::Machine& machine) {
    PrepareDriver(machine);
    gDriver->store = Bytes(32);
    gDriver->Publish(
        gDriver->FormSet(u"Config", Form(1, 0, {Numeric({.id = 1}, 4), CheckBox({.id = 2, .offset = 9})})));
    BuildSetupData();
}

void RunConfigString(sim::Machine&, std::span<const uint8_t> input) {
    FormDriver& driver = *gDriver;
    const auto parts = fuzz::SplitParts(input);
    const auto text = [&](size_t index) {
        std::u16string value;
        if (index < parts.size()) {
            value.resize(parts[index].size() / sizeof(char16_t));
            std::memcpy(value.data(), parts[index].data(), value.size() * sizeof(char16_t));
        }
        return value;
    };
    driver.reply = text(0);
    const std::optional<uint16_t> page = FindPageOfForm(driver.guid, 1);
    if (page) {
        for (const CONTROL_INFO* control : PageControls(*page)) {
            std::vector<uint8_t> value;
            ReadVarStoreConfig(control->variableIndex, 0, 16, value);
        }
    }
    std::array<uint8_t, 64> block{};
    ConfigToVariableBlock(text(1), block);
}

std::vector<Bytes> ConfigStringSeeds() {
    const auto utf16 = [](std::u16string_view text) {
        return Bytes(BytesOfRange(text).begin(), BytesOfRange(text).end());
    };
    return {fuzz::JoinParts({utf16(u"&OFFSET=0&WIDTH=4&VALUE=12345678&OFFSET=9&WIDTH=1&VALUE=1"),
                             utf16(u"GUID=00&NAME=00&PATH=00&OFFSET=2&WIDTH=2&VALUE=abcd")}),
            fuzz::JoinParts({utf16(u"&OFFSET=0&WIDTH=10&VALUE=00112233445566778899"), utf16(u"&OFFSET=1&WIDTH=1")})};
}

const fuzz::Registration configStrings({"config_strings", sim::Boot::BoardAndDriver, RunConfigString, ConfigStringSeeds,
                                        PrepareConfigString});

// A store of the board's "StdDefaults", laid over every setup variable as the defaults caches are built. The caches
// are built once; each input is laid over a copy of them.
void PrepareNvarStore(sim::Machine&) {
    if (BuildSetupData() == EFI_SUCCESS) InitDefaultsCaches();
}

void RunNvarStore(sim::Machine&, std::span<const uint8_t> input) {
    VariableCache defaults = gOptimizedDefaults;
    for (uint32_t index = 0; index < defaults.size(); ++index) LoadDefaultFromNvarStore(index, input, defaults[index]);
    VariableCache walked = gOptimizedDefaults;
    LoadDefaultsFromNvarStore(input, walked);
    GetNvarVariable(input, u"Setup", SetupVariableGuid);
}

constexpr uint32_t kNoNextRecord = 0xFFFFFF;
constexpr uint8_t kNamedRecord = 0x86, kDataRecord = 0x88, kGuidIndexRecord = 0x80;

Bytes NvarRecord(uint8_t flags, const Bytes& body, bool chained = false) {
    const auto size = static_cast<uint16_t>(10 + body.size());
    return ByteWriter()
        .Bytes(BytesOfRange(std::string_view("NVAR")))
        .U16(size)
        .U32((chained ? size : kNoNextRecord) | flags << 24)
        .Bytes(body)
        .Take();
}

std::vector<Bytes> NvarSeeds() {
    const Bytes named =
        NvarRecord(kNamedRecord, ByteWriter().Guid(SetupVariableGuid).AsciiString("Setup").Fill(16, 1).Take(), true);
    const Bytes indexed = NvarRecord(kGuidIndexRecord, ByteWriter().U8(0).AsciiString("Setup").Fill(8, 2).Take());
    const Bytes guidTable = ByteWriter().Guid(SetupVariableGuid).Take();
    Bytes chain = named;
    const Bytes data = NvarRecord(kDataRecord, Bytes(16, 3));
    chain.insert(chain.end(), data.begin(), data.end());
    Bytes withTable = indexed;
    withTable.insert(withTable.end(), guidTable.begin(), guidTable.end());
    return {chain, withTable};
}

const fuzz::Registration nvar({"nvar", sim::Boot::BoardAndDriver, RunNvarStore, NvarSeeds, PrepareNvarStore});

}  // namespace

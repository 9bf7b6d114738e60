// The board's forms and their driver, as the setup engine sees them.
#include <algorithm>
#include <set>

#include "board/forms/form_data.h"
#include "board/forms/form_symbols.h"
#include "engine/boot/options/boot_options.h"
#include "engine/boot/security/passwords.h"
#include "engine/boot/setup_services.h"
#include "engine/core/callbacks.h"
#include "engine/core/conditions.h"
#include "engine/core/defaults.h"
#include "engine/core/hii_strings.h"
#include "engine/core/questions.h"
#include "engine/core/save.h"
#include "engine/core/setup_data.h"
#include "engine/core/setup_tables.h"
#include "platform/build_settings.h"
#include "platform/runtime/byte_writer.h"
#include "platform/runtime/device_path.h"
#include "platform/runtime/print.h"
#include "platform/runtime/text.h"
#include "platform/uefi/private/setup_services.h"
#include "platform/uefi/private/variable_indexes.h"
#include "platform/uefi/protocols/hii_database.h"
#include "tests/sim/machine.h"

namespace {

class BoardFormsTest : public MachineTest {
protected:
    void EnterSetup(ACCESS_LEVEL level = ACCESS_LEVEL_ADMIN) {
        machine.PowerOn(Boot::BoardAndDriver);
        EnumerateBootOptions();
        SetSystemAccess(level);
        SignalProtocolEvent(SetupEntryAnnounceGuid);
        ASSERT_EQ(BuildSetupData(), EFI_SUCCESS);
        ASSERT_EQ(InitDefaultsCaches(), EFI_SUCCESS);
        ASSERT_EQ(LoadVariableCache(), EFI_SUCCESS);
        InstallSetupServices();
    }

    static std::vector<const CONTROL_INFO*> Rows() {
        std::vector<const CONTROL_INFO*> rows;
        for (uint32_t page = 1; page < PageCount(); ++page) {
            rows.insert(rows.end(), PageControls(page).begin(), PageControls(page).end());
        }
        return rows;
    }

    static const CONTROL_INFO& Row(EFI_STRING_ID prompt) {
        for (const CONTROL_INFO* row : Rows()) {
            if (row->prompt == prompt) return *row;
        }
        throw std::logic_error("no row has the prompt " + std::to_string(prompt));
    }

    static uint64_t Value(EFI_STRING_ID prompt) {
        const CONTROL_INFO& row = Row(prompt);
        uint64_t value = 0;
        ReadQuestionValue(row.variableIndex, GetVarStoreOffset(row), GetControlValueWidth(row), &value);
        return value;
    }

    // What the pages do when the user changes a row.
    static void Change(EFI_STRING_ID prompt, uint64_t value) {
        const CONTROL_INFO& row = Row(prompt);
        SaveOldQuestionValue(&row);
        WriteQuestionValue(row.variableIndex, GetVarStoreOffset(row), GetControlValueWidth(row), &value);
        if (row.flags & CONTROL_FLAG_CALLBACK) CallQuestionCallback(row, row.questionId, ENGINE_ACTION_CHANGING);
    }

    static CONDITION_STATE State(EFI_STRING_ID prompt) { return GetControlConditionState(Row(prompt)); }

    // Replaces the members that would open a page or a box.
    SetupServicesProtocol& FakeServices() {
        services_ = *LocateProtocol<SetupServicesProtocol>();
        machine.handles.Remove(SetupServicesProtocol::kGuid);
        machine.handles.Install(&services_);
        return services_;
    }

    void AddBootOption(uint16_t number, std::u16string_view name, uint8_t pathType = MEDIA_DEVICE_PATH) {
        ByteWriter option;
        option.U32(LOAD_OPTION_ACTIVE).U16(12).Utf16String(name);
        option.U8(pathType).U8(BBS_BBS_DP).U16(8).U32(0).Write(kEndOfDevicePath);
        machine.nvram.Set(Format(u"Boot%04X", number), EFI_GLOBAL_VARIABLE, option.Take());
    }

private:
    SetupServicesProtocol services_{};
};

// All that the compiler and the parser must agree on. Only the compiler gives access classes and keys.
std::vector<std::string> DescribeTables() {
    std::vector<std::string> lines;
    for (uint32_t index = 1; index < PageCount(); ++index) {
        const PAGE_INFO& page = *PageAt(index);
        lines.push_back(FormatAscii("form %d page %d parent %d title %d class %d", page.formId, page.pageIndex,
                                    page.parentPageIndex, page.title, FormSetOfPage(page).formSetClass));
        const auto* start = reinterpret_cast<const uint8_t*>(PageControls(1).front()->question);
        const auto offset = [&](const void* opcode) {
            return opcode ? static_cast<const uint8_t*>(opcode) - start : -1;
        };
        for (const CONTROL_INFO* row : PageControls(index)) {
            std::string line = FormatAscii(
                "type %d prompt %d help %d id %d variable %d page %d to %d flags %x at %d if %d defaults", row->type,
                row->prompt, row->help, row->questionId, row->variableIndex, row->pageIndex, row->destinationPageIndex,
                row->flags & ~CONTROL_FLAG_ACCESS_MASK, offset(row->question), offset(row->condition));
            const size_t size = 2 * row->defaultWidth + (row->defaultWidth + 2) * row->extraDefaultCount;
            for (const uint8_t byte : std::span(reinterpret_cast<const uint8_t*>(row + 1), size)) {
                line += FormatAscii(" %02x", byte);
            }
            lines.push_back(line);
        }
    }
    return lines;
}

TEST_F(BoardFormsTest, CompiledPagesAreBoundAndAgreeWithTheParser) {
    EnterSetup();
    EXPECT_EQ(gDynamicPageCount, 0u);
    EXPECT_EQ(PageAt(1)->formId, kFormRoot);
    EXPECT_NE(Row(forms::STR_FAST_BOOT).AccessClass(), 0u);
    const std::vector<std::string> compiled = DescribeTables();

    // One more opcode at the end of the form set makes the engine parse it.
    const uint8_t defaultStore[] = {EFI_IFR_DEFAULTSTORE_OP, 6, 0, 0, 2, 0};
    std::vector<uint8_t> list(std::begin(forms::kFormPackageList), std::end(forms::kFormPackageList));
    list.insert(list.end() - sizeof(EFI_HII_PACKAGE_HEADER) - sizeof(Opcode), defaultStore, std::end(defaultStore));
    auto* header = reinterpret_cast<EFI_HII_PACKAGE_LIST_HEADER*>(list.data());
    header->PackageLength += sizeof defaultStore;
    reinterpret_cast<EFI_HII_PACKAGE_HEADER*>(header + 1)->Length += sizeof defaultStore;
    const EFI_HII_HANDLE packages = PageAt(1)->hiiHandle;
    FreeSetupData();
    auto* database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
    ASSERT_EQ(database->UpdatePackageList(database, packages, header), EFI_SUCCESS);
    ASSERT_EQ(BuildSetupData(), EFI_SUCCESS);

    ASSERT_EQ(Row(forms::STR_FAST_BOOT).AccessClass(), 0u);
    EXPECT_EQ(DescribeTables(), compiled);
}

TEST_F(BoardFormsTest, OnlyTheRowsMeantToBeAreSpecial) {
    EnterSetup();
    const struct {
        EFI_STRING_ID prompt;
        SpecialType type;
        uint16_t value;
    } cases[] = {
        {forms::STR_LANGUAGE, SpecialType::Language, kSpecialTemplate},
        {forms::STR_BOOT_OPTION, SpecialType::BootOption, kSpecialTemplate},
        {forms::STR_BOOT_NOW, SpecialType::BootOption, kSpecialTemplate},
        {forms::STR_DRIVER_OPTION, SpecialType::DriverOrder, kSpecialTemplate},
        {forms::STR_LEGACY_ORDER, SpecialType::LegacyGroup, kSpecialTemplate},
        {forms::STR_DRIVE_PASSWORDS, SpecialType::HddSecurity, kSpecialTemplate},
        {forms::STR_CONTROLLER, SpecialType::DriverHealthController, kSpecialTemplate},
        {forms::STR_FLASH_UTILITY, SpecialType::ExitAction, static_cast<uint16_t>(ExitAction::OpenFlashUtility)},
    };
    const SPECIAL_CONTROL* record = nullptr;
    for (const auto& [prompt, type, value] : cases) {
        ASSERT_EQ(GetSpecialControlValue(Row(prompt), &record), value) << prompt;
        EXPECT_TRUE(record->Is(type)) << prompt;
    }
    ASSERT_NE(GetSpecialControlValue(Row(forms::STR_LAUNCH_SHELL), &record), kNotSpecial);
    EXPECT_EQ(record->file, ShellFileGuid);
    EXPECT_EQ(record->Paths(), u"\\Shell.efi|\\EFI\\BOOT\\Shell.efi");

    // Their conditions read variables that have a special record.
    EXPECT_EQ(GetSpecialControlValue(Row(forms::STR_DRIVE_SECURITY)), kNotSpecial);
    EXPECT_EQ(GetSpecialControlValue(Row(forms::STR_DRIVE_USER_PASSWORD)), kNotSpecial);
}

TEST_F(BoardFormsTest, ConditionsFollowTheValues) {
    EnterSetup();
    EXPECT_EQ(State(forms::STR_FAST_BOOT_DEVICES), COND_SUPPRESS);
    Change(forms::STR_FAST_BOOT, 1);
    EXPECT_EQ(State(forms::STR_FAST_BOOT_DEVICES), COND_NONE);

    EXPECT_EQ(State(forms::STR_SATA_MODE), COND_NONE);
    Change(forms::STR_SATA_CONTROLLER, 0);
    EXPECT_EQ(State(forms::STR_SATA_MODE), COND_GRAYOUT);

    const auto refused = [] {
        return std::ranges::any_of(Rows(), [](auto* row) { return GetControlConditionState(*row) == COND_NO_SUBMIT; });
    };
    Change(forms::STR_READ_DELAY, 22);
    EXPECT_FALSE(refused());
    Change(forms::STR_ACTIVE_TIME, 21);
    EXPECT_TRUE(refused());
}

TEST_F(BoardFormsTest, AUserCanChangeOnlyTheirOwnAffairs) {
    EnterSetup(ACCESS_LEVEL_USER);
    std::set<EFI_STRING_ID> changeable;
    for (const CONTROL_INFO* row : Rows()) {
        if (!HasStorage(*row) || PageAt(row->pageIndex)->formId == kFormMonitor) continue;
        if (!(row->flags & CONTROL_FLAG_READ_ONLY) && GetControlConditionState(*row) == COND_NONE) {
            changeable.insert(row->prompt);
        }
    }
    changeable.erase(forms::STR_DRIVE_USER_PASSWORD);
    EXPECT_EQ(changeable, (std::set{forms::STR_LANGUAGE, forms::STR_USER_PASSWORD}));
}

TEST_F(BoardFormsTest, LoadingTheDefaultsGivesTheFirstValuesBack) {
    const FormVariable* settings[] = {&forms::kSetup, &forms::kFans, &forms::kClocks, &forms::kDevices};
    EnterSetup();
    for (const CONTROL_INFO* row : Rows()) {
        if (!HasStorage(*row)) continue;
        const std::u16string_view name = VariableAt(row->variableIndex)->name;
        if (std::ranges::none_of(settings, [&](auto* variable) { return name == variable->name; })) continue;
        const std::vector<uint8_t> noise(GetStorageWidth(*row), 0x5A);
        WriteQuestionValue(row->variableIndex, GetVarStoreOffset(*row), noise.size(), noise.data());
    }
    ASSERT_EQ(WriteAllSetupVariables(), EFI_SUCCESS);
    EXPECT_EQ(machine.Variable<DEVICE_SETTINGS>(u"DeviceSettings").serialAddress, 0x5A5A);
    EXPECT_EQ(machine.Variable<FAN_SETTINGS>(u"Ventro").chassis.lowerDuty[1], 0x5A);

    EnterSetup();
    EXPECT_EQ(Value(forms::STR_SERIAL_ADDRESS), 0x5A5Au);
    LoadDefaults(gFailSafeDefaults);
    EXPECT_EQ(Value(forms::STR_MEMORY_FREQUENCY), 2133u);
    LoadDefaults(gOptimizedDefaults);
    ASSERT_EQ(WriteAllSetupVariables(), EFI_SUCCESS);
    for (const FormVariable* variable : settings) {
        EXPECT_EQ(machine.VariableBytes(variable->name, variable->guid),
                  sim::Bytes(variable->firstValue.begin(), variable->firstValue.end()))
            << Narrow(variable->name);
    }
}

// The POST delay that the defaults give is the time-out that POST waits, and writes, when none is stored.
TEST_F(BoardFormsTest, ThePostDelaysDefaultIsTheTimeoutOfAFirstBoot) {
    EnterSetup();
    Change(forms::STR_POST_DELAY, 1);
    for (VariableCache* defaults : {&gFailSafeDefaults, &gOptimizedDefaults}) {
        LoadDefaults(*defaults);
        EXPECT_EQ(Value(forms::STR_POST_DELAY), 10u);
    }
}

// Earlier versions stored the settings where the operating system could change them behind the administrator's
// password; and a volatile variable with runtime access that outlived the reset is one that the system made.
TEST_F(BoardFormsTest, SettingsWithinTheSystemsReachAreTakenOutOfItWithTheirValuesKept) {
    const FormVariable* settings[] = {&forms::kSetup,   &forms::kTuning,          &forms::kNetwork,
                                      &forms::kFans,    &forms::kSecureBootSetup, &forms::kClocks,
                                      &forms::kDevices, &forms::kMonitor,         &forms::kTpmState};
    machine.PowerOn(Boot::BoardOnly);
    const auto plant = [&](const FormVariable& variable) {
        sim::Variable& stored = *machine.nvram.Find(variable.name, variable.guid);
        stored.attributes = kVariableNvBsRt;
        stored.data.back() ^= 0x5A;
        return stored.data;
    };
    std::vector<sim::Bytes> planted;
    for (const FormVariable* variable : settings) planted.push_back(plant(*variable));
    plant(forms::kBoardItems);
    machine.nvram.Set(u"StdDefaults", DefaultsVariableGuid, {1, 2, 3}, kVariableNvBsRt);
    machine.PowerOn(Boot::BoardOnly);
    for (size_t i = 0; i < std::size(settings); ++i) {
        const sim::Variable* stored = machine.nvram.Find(settings[i]->name, settings[i]->guid);
        ASSERT_TRUE(stored) << Narrow(settings[i]->name);
        EXPECT_EQ(stored->attributes, kVariableNvBs) << Narrow(settings[i]->name);
        EXPECT_EQ(stored->data, planted[i]) << Narrow(settings[i]->name);
        EXPECT_EQ(machine.nvram.GetVariableAtRuntime(settings[i]->name, settings[i]->guid), std::nullopt);
    }
    const sim::Variable* items = machine.nvram.Find(forms::kBoardItems.name);
    EXPECT_EQ(items->attributes, kVariableBs);
    EXPECT_EQ(items->data, sim::Bytes(forms::kBoardItems.firstValue.begin(), forms::kBoardItems.firstValue.end()));
    EXPECT_EQ(machine.nvram.Find(u"StdDefaults")->attributes, kVariableBs);

    // Should the new one not take, the old one stays as it was rather than be lost.
    plant(forms::kSetup);
    const sim::Bytes setup = machine.nvram.Find(u"Setup")->data;
    size_t writes = 0;
    machine.nvram.beforeWrite = [&](std::u16string_view name) -> EFI_STATUS {
        return name == u"Setup" && ++writes == 2 ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
    };
    machine.PowerOn(Boot::BoardOnly);
    EXPECT_EQ(machine.nvram.Find(u"Setup")->data, setup);
    machine.nvram.StopFailing();
    machine.PowerOn(Boot::BoardOnly);
    EXPECT_EQ(machine.nvram.Find(u"Setup")->attributes, kVariableNvBs);
}

TEST_F(BoardFormsTest, AFailedWriteOfAServedVariableIsReported) {
    EnterSetup();
    Change(forms::STR_AUDIO_CONTROLLER, 0);
    machine.nvram.FailWrites(u"DeviceSettings");
    EXPECT_TRUE(EFI_ERROR(WriteAllSetupVariables()));
}

// A setting that cannot be read is not taken for absent: the board does not seed it again, setup shows no default in
// its place and offers it for no change, and a save leaves it as it is stored.
TEST_F(BoardFormsTest, ASettingThatCannotBeReadIsNeitherSeededNorSavedOver) {
    EnterSetup();
    machine.EditVariable<SETUP_DATA>(u"Setup", [](auto& setup) { setup.startInEasyMode = 0; });
    machine.SetVariable(u"Timeout", EFI_GLOBAL_VARIABLE, uint16_t{7});
    const struct {
        const char16_t* name;
        EFI_STRING_ID prompt;
    } settings[] = {{u"Setup", forms::STR_FAST_BOOT}, {u"Timeout", forms::STR_POST_DELAY}};
    for (const auto& [name, prompt] : settings) {
        SCOPED_TRACE(sim::ToUtf8(name));
        const sim::Bytes stored = machine.VariableBytes(name);
        machine.nvram.FailReads(name);
        EnterSetup();
        EXPECT_EQ(State(prompt), COND_GRAYOUT);
        machine.nvram.StopFailing();
        EXPECT_EQ(WriteAllSetupVariables(), EFI_SUCCESS);
        EXPECT_EQ(machine.VariableBytes(name), stored);
        // Nor do the defaults go there; a save after loading them says that they were not all stored.
        LoadDefaults(gOptimizedDefaults);
        EXPECT_EQ(State(prompt), COND_GRAYOUT);
        EXPECT_TRUE(EFI_ERROR(WriteAllSetupVariables()));
        EXPECT_EQ(machine.VariableBytes(name), stored);
    }
}

// The user's defaults neither keep a setting that could not be read, whose place holds a default, nor are laid over
// one; both say so.
TEST_F(BoardFormsTest, UserDefaultsTakeNoSettingThatCannotBeRead) {
    const auto storeFastBoot = [&](uint8_t on) {
        machine.EditVariable<SETUP_DATA>(u"Setup", [on](auto& setup) { setup.fastBoot = on; });
        return machine.VariableBytes(u"Setup");
    };
    // As the setup pages load the values: the defaults stand in for what is not stored.
    const auto enterWithSetupUnread = [&] {
        machine.nvram.FailReads(u"Setup");
        EnterSetup();
        ASSERT_EQ(LoadVariableCache(&gOptimizedDefaults), EFI_SUCCESS);
        machine.nvram.StopFailing();
    };
    EnterSetup();
    storeFastBoot(1);
    EnterSetup();
    ASSERT_EQ(SaveUserDefaults(), EFI_SUCCESS);

    const sim::Bytes stored = storeFastBoot(0);
    enterWithSetupUnread();
    ASSERT_EQ(RestoreUserDefaults(), EFI_SUCCESS);
    EXPECT_TRUE(EFI_ERROR(WriteAllSetupVariables()));
    EXPECT_EQ(machine.VariableBytes(u"Setup"), stored);

    storeFastBoot(1);
    enterWithSetupUnread();
    EXPECT_EQ(SaveUserDefaults(), EFI_NOT_READY);
    EnterSetup();
    ASSERT_EQ(RestoreUserDefaults(), EFI_SUCCESS);
    EXPECT_EQ(Value(forms::STR_FAST_BOOT), 1u);
}

TEST_F(BoardFormsTest, CallbacksKeepTheTuningSound) {
    EnterSetup();
    Change(forms::STR_POWER_SAVING, 1);
    Change(forms::STR_PERFORMANCE_BOOST, 1);
    EXPECT_EQ(Value(forms::STR_PERFORMANCE_BOOST), 1u);
    EXPECT_EQ(Value(forms::STR_POWER_SAVING), 0u);

    SetupServicesProtocol& services = FakeServices();
    services.ShowMessageBoxByIds = [](const MSGBOX_TEXTS*, uint8_t) -> uint8_t { return 1; };
    Change(forms::STR_CORE_VOLTAGE_OVERRIDE, 1450);
    Change(forms::STR_CORE_VOLTAGE_OVERRIDE, 1500);
    EXPECT_EQ(Value(forms::STR_CORE_VOLTAGE_OVERRIDE), 1450u);
    services.ShowMessageBoxByIds = [](const MSGBOX_TEXTS*, uint8_t) -> uint8_t { return 0; };
    Change(forms::STR_CORE_VOLTAGE_OVERRIDE, 1500);
    EXPECT_EQ(Value(forms::STR_CORE_VOLTAGE_OVERRIDE), 1500u);
}

TEST_F(BoardFormsTest, TheDeleteListOffersTheOptionsThatCanBeDeleted) {
    // Without an option to offer, the forms stay as they were published.
    EnterSetup();
    EXPECT_EQ(GetOptionList(Row(forms::STR_BOOT_OPTION_TO_DELETE)).values, std::vector<uint64_t>{kNothingToDelete});
    EXPECT_EQ(machine.hii.packageUpdates, 0u);

    AddBootOption(0x0102, u"First");
    AddBootOption(0x0203, u"Legacy", BBS_DEVICE_PATH);
    AddBootOption(0x0304, u"Second");
    EnterSetup();
    const CONTROL_INFO& row = Row(forms::STR_BOOT_OPTION_TO_DELETE);
    EXPECT_EQ(gDynamicPageCount, 0u);
    EXPECT_EQ(State(forms::STR_DELETE_DRIVER_OPTION), COND_SUPPRESS);
    EXPECT_EQ(GetOptionList(row).values, (std::vector<uint64_t>{kNothingToDelete, 0x0102, 0x0304}));
    EXPECT_EQ(machine.hii.packageUpdates, 1u);

    Change(forms::STR_BOOT_OPTION_TO_DELETE, 0x0102);
    const OptionList left = GetOptionList(row);
    ASSERT_EQ(left.values, (std::vector<uint64_t>{kNothingToDelete, 0x0304}));
    EXPECT_EQ(HiiText(row.hiiHandle, left.tokens[1]), u"Second");
}

// Setup's entry gathers the same few values at every boot; a value stored already is not written again.
TEST_F(BoardFormsTest, SetupEntryWritesOnlyTheValuesThatChanged) {
    const auto writesAtEntry = [&] {
        machine.PowerOn(Boot::BoardAndDriver);
        EnumerateBootOptions();
        const size_t seeded = machine.nvram.WritesTo(forms::kDeleteBootList.name);
        SignalProtocolEvent(SetupEntryAnnounceGuid);
        return machine.nvram.WritesTo(forms::kDeleteBootList.name) - seeded;
    };
    EXPECT_EQ(writesAtEntry(), 0u) << "the list's state is as it was seeded";
    AddBootOption(0x0102, u"First");
    EXPECT_EQ(writesAtEntry(), 1u);
}

TEST_F(BoardFormsTest, ALiveTextIsWrittenInOneLanguageAndReadInEvery) {
    EnterSetup();
    EXPECT_GT(machine.hii.writesIn["en-US"], 0u);
    const EFI_HII_HANDLE forms = Row(forms::STR_MODEL).hiiHandle;
    for (const char* language : forms::kLanguages) {
        if (language != std::string_view("en-US")) {
            EXPECT_EQ(machine.hii.writesIn[language], 0u) << language;
        }
        EXPECT_EQ(HiiGetString(forms, forms::STR_MODEL_VALUE, Widen(language)), Widen(kBoardName)) << language;
    }
}

// A bare header asks for the whole store, and its path may be longer than memory allows.
TEST_F(BoardFormsTest, AStoreAskedForByAHeaderTooLongForMemoryIsRefused) {
    constexpr size_t kLongPath = 20000, kLargestBlock = 16 * 1024;
    EnterSetup();
    const FormVariable& served = **std::ranges::find_if(forms::kVariables, &FormVariable::served);
    std::u16string request = u"GUID=";
    for (const uint8_t byte : BytesOf(served.guid)) request += Format(u"%02x", byte);
    request += u"&NAME=";
    for (const char16_t character : std::u16string_view(served.name)) request += Format(u"%04x", character);
    request += u"&PATH=" + std::u16string(kLongPath, u'0');

    const auto extract = [&] {
        std::vector<EFI_STATUS> answers;
        for (const EFI_HANDLE handle : HandlesWith(EFI_HII_CONFIG_ACCESS_PROTOCOL::kGuid)) {
            const auto* access = HandleProtocol<EFI_HII_CONFIG_ACCESS_PROTOCOL>(handle);
            const char16_t* progress = nullptr;
            char16_t* results = nullptr;
            answers.push_back(access->ExtractConfig(access, request.c_str(), &progress, &results));
            if (results) gBS->FreePool(results);
        }
        return answers;
    };
    machine.pool.FailLargerThan(kLargestBlock);
    EXPECT_EQ(std::ranges::count(extract(), EFI_OUT_OF_RESOURCES), 1);
    machine.pool.StopFailing();
    EXPECT_FALSE(machine.IsHalted());
    EXPECT_EQ(std::ranges::count(extract(), EFI_SUCCESS), 1);
}

TEST_F(BoardFormsTest, AProfileRestoresTheSettingsUnlessItIsDamagedOrForeign) {
    static OC_PROFILE_CALLBACK exchange;
    EnterSetup();
    exchange = nullptr;
    FakeServices().LaunchOcProfilePage = [](OC_PROFILE_CALLBACK callback) {
        exchange = callback;
        return EFI_SUCCESS;
    };
    const CONTROL_INFO& entry = Row(forms::STR_PROFILES);
    CallQuestionCallback(entry, entry.questionId, ENGINE_ACTION_CHANGING);
    ASSERT_NE(exchange, nullptr);
    const auto load = [](std::vector<uint8_t> file) {
        size_t size = file.size();
        void* data = file.data();
        return exchange(OC_PROFILE_LOAD, &size, &data);
    };

    Change(forms::STR_FAST_BOOT, 1);
    size_t size = 0;
    void* data = nullptr;
    ASSERT_EQ(exchange(OC_PROFILE_SAVE, &size, &data), OC_PROFILE_OK);
    const std::vector<uint8_t> saved(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    Change(forms::STR_FAST_BOOT, 0);

    constexpr size_t kCrcOffset = 4, kContentOffset = 8;
    const auto withRightCrc = [](std::vector<uint8_t> file) {
        const uint32_t crc = Crc32(&file[kContentOffset], file.size() - kContentOffset);
        std::memcpy(&file[kCrcOffset], &crc, sizeof crc);
        return file;
    };
    std::vector<uint8_t> otherModel = saved;
    otherModel[kContentOffset] ^= 1;
    EXPECT_EQ(load({}), OC_PROFILE_DAMAGED);
    EXPECT_EQ(load(otherModel), OC_PROFILE_DAMAGED);
    EXPECT_EQ(load(withRightCrc(otherModel)), OC_PROFILE_WRONG_PLATFORM);
    EXPECT_EQ(load(withRightCrc({saved.begin(), saved.end() - 1})), OC_PROFILE_DAMAGED);
    EXPECT_EQ(Value(forms::STR_FAST_BOOT), 0u);

    EXPECT_EQ(load(saved), OC_PROFILE_OK);
    EXPECT_EQ(Value(forms::STR_FAST_BOOT), 1u);

    // The file is read where it lies: neither a long name nor many values of one variable take memory of their own.
    constexpr size_t kRepeats = 2000, kLongName = 20000, kLargestBlock = 32 * 1024;
    Change(forms::STR_FAST_BOOT, 0);
    const size_t entriesOffset = kContentOffset + std::string_view(kBoardModel).size() + 1;
    std::vector<uint8_t> crowded(saved.begin(), saved.begin() + entriesOffset);
    const std::vector<uint8_t> unknown = ByteWriter().Utf16String(std::u16string(kLongName, u'x')).U32(0).Take();
    crowded.insert(crowded.end(), unknown.begin(), unknown.end());
    for (size_t i = 0; i < kRepeats; ++i) crowded.insert(crowded.end(), saved.begin() + entriesOffset, saved.end());
    machine.pool.FailLargerThan(kLargestBlock);
    EXPECT_EQ(load(withRightCrc(crowded)), OC_PROFILE_OK);
    machine.pool.StopFailing();
    EXPECT_FALSE(machine.IsHalted());
    EXPECT_EQ(Value(forms::STR_FAST_BOOT), 1u);
}

}  // namespace

/*
 * Tests what the boot does for the platform around it: the hooks it calls, the tables it copies,
 * the commands and registers it writes, and the variables it takes from others or leaves for them.
 * A test first builds the simulated device or service, then lays out variables, and only then
 * powers the machine on. Tests of settings go on into setup, change the cached copy and call a
 * hook or a save, because the cache exists only while setup has it loaded. The results are read
 * from the store, the cache or what the simulated hardware recorded.
 */
#include "engine/boot/platform/platform_hooks.h"

#include "engine/boot/options/order_save.h"
#include "engine/boot/setup_services.h"
#include "engine/core/driver_entry.h"
#include "engine/core/save.h"
#include "platform/build_settings.h"
#include "platform/runtime/byte_writer.h"
#include "platform/uefi/private/boot_variables.h"
#include "platform/uefi/private/flash.h"
#include "platform/uefi/private/security_services.h"
#include "platform/uefi/private/setup_variable.h"
#include "platform/uefi/private/variable_indexes.h"
#include "platform/uefi/signature_list.h"
#include "tests/engine/boot/boot_test.h"
#include "tests/sim/devices/legacy_bios.h"
#include "tests/sim/devices/platform_devices.h"
#include "update/image/preparation.h"
#include "update/internet/update_server.h"

namespace {

class PlatformHooksTest : public BootTest {
protected:
    PlatformHooksTest() { AddSystems({1, 2}); }

    // Changes the stored variable, which matters from the next power-on. While setup runs, the
    // tests change the cached copy through FindCachedSettings instead.
    void EditSetup(auto edit) { machine.EditVariable<SETUP_DATA>(SETUP_DATA::kName, edit); }
    void LoadOptimizedDefaults() {
        machine.Call([] { CallHookWithArgs(HOOK_LOAD_DEFAULTS, nullptr, &gOptimizedDefaults, 0); });
    }

    // Builds a list with a single signature. The signature's size covers the owner GUID of 16
    // bytes as well as the certificate, so "factory" gives 16 + 7 = 23, and the 28 bytes of the
    // header bring the list to 51.
    static Bytes SignatureList(const std::string& certificate, const EFI_GUID& type = EFI_CERT_X509_GUID) {
        const uint32_t size = sizeof(EFI_GUID) + certificate.size();
        const EFI_SIGNATURE_LIST header = {type, uint32_t{sizeof(header)} + size, 0, size};
        return ByteWriter().Write(header).Guid({}).Bytes(sim::ToBytes(certificate)).Take();
    }
};

TEST_F(PlatformHooksTest, ThePlatformIsToldOfEachStepAndMayPutItsOwnLoaderFirst) {
    sim::SystemHooks hooks(machine);
    hooks.loaderDirectory = u"Recovery";
    const std::u16string loader = u"\\EFI\\Recovery\\Boot\\bootmgfw.efi";
    machine.Disk(1).files.Write(loader, machine.images.Returning("Recovery"));
    // The same path on a removable stick. It must not be started, which the list of started images
    // shows at the end.
    machine.Stick().files.Write(loader, machine.images.Returning("On a stick"));
    // One loader fails and the other option names a file that does not exist, so the boot runs out
    // of choices and ends in setup.
    MakeLoaderFail(1);
    SetOption(2, u"Absent", machine.Disk().FilePath(u"\\absent.efi"));
    machine.PowerOn();
    ASSERT_TRUE(WaitForSetup());
    machine.Settle();
    EXPECT_GT(hooks.keyPolls, 10u);
    EXPECT_EQ(hooks.calls, Names({"BeforeBoot", "AfterBoot", "SetupEntered"}));
    // The platform's loader comes before the boot order, and "Failing 1" runs after it returns.
    // The absent file of option 2 never gets as far as a start.
    EXPECT_EQ(machine.images.started, Names({"Recovery", "Failing 1"}));
}

TEST_F(PlatformHooksTest, APendingResetHappensOnceTheLogoIsUp) {
    sim::SystemHooks hooks(machine);
    hooks.pendingReset = {.pending = 1, .resetType = EfiResetWarm};
    machine.PowerOn();
    EXPECT_EQ(WaitForBoot(), "System 1");
    // Exactly one entry: the request is carried out once and does not reset the machine again in
    // the boot that follows.
    EXPECT_EQ(machine.resetTypes, std::vector({EfiResetWarm}));
}

TEST_F(PlatformHooksTest, BothPostScreensAnnounceTheKeyboard) {
    static int announcements;
    // Runs early in each boot, because the event has to exist before anything signals the group.
    // The counter starts again at 0, so each kind of screen must announce the keyboard exactly
    // once.
    machine.BeforeImages([] {
        announcements = 0;
        EFI_EVENT event;
        gBS->CreateEventEx(
            EVT_NOTIFY_SIGNAL, TPL_CALLBACK, [](auto...) { ++announcements; }, nullptr, &ConInReadyEventGroupGuid,
            &event);
    });
    for (const uint8_t quietBoot : {QUIET_BOOT_OFF, QUIET_BOOT_ON}) {
        SetQuietBoot(quietBoot);
        machine.PowerOn();
        EXPECT_EQ(announcements, 1);
    }
}

TEST_F(PlatformHooksTest, TablesAreCopiedBelowOneMegabyteUnlessThatIsForbidden) {
    sim::LegacyRegion region(machine);
    machine.PowerOn();
    EXPECT_EQ(WaitForBoot(), "System 1");
    std::vector<Bytes> copied;
    // The recorded addresses are read back from the simulated memory, so the comparison covers
    // what arrived there and the order of the copies.
    for (const auto& [address, length] : region.copies) copied.push_back(machine.hardware.Peek(address, length));
    EXPECT_EQ(copied, std::vector({region.rsdp, Bytes{'I', 'F', 'E', '$', 0}, region.smbios}));

    // Other firmware sets it in each boot, with boot-service access only.
    machine.BeforeBootManager([] { WriteVariableAs(u"Exitflag", ExitFlagGuid, kVariableBs, uint8_t{0}); });
    machine.PowerOn();
    EXPECT_EQ(WaitForBoot(), "System 1");
    EXPECT_TRUE(region.copies.empty());
}

TEST_F(PlatformHooksTest, TheCopyIsWipedBeforeALegacyBoot) {
    sim::LegacyRegion region(machine);
    sim::LegacyBios bios(machine);
    // The legacy boot has to fail. Control then comes back and the machine ends in setup, where
    // the memory can still be looked at.
    bios.bootStatus = EFI_DEVICE_ERROR;
    const uint16_t disk = bios.AddDevice(BBS_HARDDISK, "Disk", &machine.Disk());
    machine.nvram.Set(u"LegacyDevOrder", LegacyDevOrderGuid, sim::LegacyBios::Group(BBS_HARDDISK, {disk}));
    machine.SetVariable(u"LastBoot", BootMenuStateGuid, uint8_t{1});
    // With the first loader failing, the boot order moves on to option 2, the legacy one.
    MakeLoaderFail(1);
    SetOption(2, u"Hard Drive", sim::LegacyBios::OptionPath(BBS_HARDDISK));
    EditSetup([](SETUP_DATA& setup) { setup.clearLegacyRegion = 1; });
    // Taken before the power-on to show that the registers written for the wipe get their old
    // contents back.
    const auto registers = machine.hardware.msrs;
    machine.PowerOn();
    ASSERT_TRUE(WaitForSetup());
    EXPECT_EQ(machine.hardware.Peek(region.kStart, region.rsdp.size()), Bytes(region.rsdp.size()));
    // Four writes carry this value. Together with the next check they show that the registers were
    // changed for a while and then restored.
    EXPECT_EQ(std::ranges::count(machine.hardware.msrWrites, 0x1818181818181818u, &sim::Hardware::Write::value), 4);
    EXPECT_EQ(machine.hardware.msrs, registers);
    EXPECT_FALSE(machine.HasVariable(u"LastBoot"));
}

TEST_F(PlatformHooksTest, AnUnlockedDriveIsMadeToLockAgainAtTheReset) {
    constexpr uint16_t kEnabled = 0x02, kLocked = 0x04;
    sim::AhciBus bus(machine);
    bus.drive.identify[78] = 0x40;
    machine.hardware.ports[0x73] = 0xFF;
    machine.PowerOn();
    // Three drives in turn: without a password, still locked, and with a password but unlocked.
    // Only the last may get a command. The check at the top of the loop covers the rounds before
    // it, and the one after the loop covers the last.
    for (const uint16_t security : {uint16_t{0}, uint16_t{kEnabled | kLocked}, kEnabled}) {
        EXPECT_TRUE(bus.commands.empty());
        bus.drive.identify[128] = security;
        CallHook(HOOK_BEFORE_RESET);
    }
    ASSERT_EQ(bus.commands.size(), 1u);
    const AHCI_COMMAND command = bus.commands.front();
    EXPECT_EQ(std::tuple(+command.command, +command.features, +command.sectorCount), std::tuple(0xEF, 0x90, 6));
    // Port 0x72 is left at 0x84, and port 0x73 goes from 0xFF to 0xFD: a single bit, 0x02, is
    // cleared and the others stay.
    EXPECT_EQ(std::pair(machine.hardware.ports[0x72], machine.hardware.ports[0x73]), std::pair(0x84u, 0xFDu));
}

TEST_F(PlatformHooksTest, KeyDatabasesAreComparedWithTheFactoryKeys) {
    sim::SignatureServices services(machine);
    // Makes the text "for development" hash to one of the known digests of test certificates, so a
    // key with that text is recognised as one.
    services.hexDigests[sim::ToBytes("for development")] = kTestCertificateDigests[1];
    Bytes exchangeKeys = SignatureList("factory");
    machine.nvram.Set(u"db", EFI_IMAGE_SECURITY_DATABASE_GUID, exchangeKeys);
    machine.nvram.Set(u"dbDefault", EFI_GLOBAL_VARIABLE, exchangeKeys);
    machine.nvram.Set(u"KEKDefault", EFI_GLOBAL_VARIABLE, exchangeKeys);
    // Appended after db and both defaults were stored, so only KEK differs from its factory copy.
    sim::Append(exchangeKeys, SignatureList("the user's own"));
    machine.nvram.Set(u"KEK", EFI_GLOBAL_VARIABLE, exchangeKeys);
    EnterSetup();
    LoadOptimizedDefaults();
    // One byte for each key variable. The last is PK, which is not enrolled yet and reads 0. db
    // equals its default and KEK holds a list more, so the two that are filled get different
    // values.
    EXPECT_EQ(machine.VariableBytes(u"SecureVarPresent"), Bytes({0, 0, 0, 2, 3, 0}));

    // Stores a new platform key and has setup load its values again by discarding changes. The
    // stored byte and the cached one must agree, or setup would show a state other than the one it
    // saved.
    const auto reloadWith = [&](const Bytes& platformKey) {
        machine.nvram.Set(u"PK", EFI_GLOBAL_VARIABLE, platformKey);
        machine.Call([] { DiscardChanges(false); });
        const uint8_t stored = machine.VariableBytes(u"SecureVarPresent").back();
        EXPECT_EQ((FindCachedSettings<std::array<uint8_t, 6>>(u"SecureVarPresent", SecureBootSetupGuid)->back()),
                  stored);
        return stored;
    };
    EXPECT_EQ(reloadWith(SignatureList("for development")), SECURE_KEY_TEST_CERTIFICATE);
    // A list whose type is not that of a certificate gets the same value as the test certificate,
    // not that of an ordinary key.
    EXPECT_EQ(reloadWith(SignatureList("unknown type", BootFlowGuid)), SECURE_KEY_TEST_CERTIFICATE);
    // The true size is 16 + 15 = 31, so only the lowest byte of the field needs changing. A size
    // of 8 is too small for the owner GUID, and 255 runs past the end of the list. Neither can be
    // matched with a digest, so the key counts merely as present.
    for (const uint8_t signatureSize : {8, 255}) {
        Bytes lying = SignatureList("for development");
        lying[offsetof(EFI_SIGNATURE_LIST, SignatureSize)] = signatureSize;
        EXPECT_EQ(reloadWith(lying), SECURE_KEY_PRESENT);
    }
}

TEST_F(PlatformHooksTest, LoadingDefaultsTakesTheTpmStateFromItsDriver) {
    sim::Tpm tpm(machine, /*fitted=*/false);
    tpm.defaults = {.support = 7, .deviceType = 2, .supportedBanks = 0x12};
    machine.SetVariable(u"PCRBitmap", PcrBitmapGuid, uint32_t{0x16}, kVariableNvBs);
    EnterSetup();
    FindCachedSettings<SETUP_DATA>()->tpmSupport = 1;
    CallHook(HOOK_AFTER_LOAD_DEFAULTS);
    const Bytes state = GetCachedVariable(kTpmVariable);
    // The 7 and the 2 are the support and the device type that the driver gave as its defaults.
    EXPECT_EQ(Bytes(&state[17], &state[21]), Bytes({7, 1, 0, 2}));
    // Five bytes for the active banks, then five for the supported ones. The active 0x16 is 0x02 +
    // 0x04 + 0x10 and spreads out to 0, 2, 4, 0, 0x10. The supported 0x12 becomes 0, 2, 0, 0, 1,
    // with a plain 1 for the last bank.
    EXPECT_EQ(Bytes(state.begin() + 28, state.end()), Bytes({0, 2, 4, 0, 0x10, 0, 2, 0, 0, 1}));
}

TEST_F(PlatformHooksTest, AnUnreadableBankListReadsAsNoActiveBanks) {
    sim::Tpm tpm(machine, /*fitted=*/true);
    tpm.defaults = {.supportedBanks = 0x12};
    machine.SetVariable(u"PCRBitmap", PcrBitmapGuid, uint32_t{0x16}, kVariableNvBs);
    EnterSetup();
    // The first call fills in the active banks while the variable can be read. The zeros after the
    // second call then show that a failed read clears them instead of leaving the old ones.
    CallHook(HOOK_AFTER_LOAD_DEFAULTS);
    machine.nvram.FailReads(u"PCRBitmap");
    CallHook(HOOK_AFTER_LOAD_DEFAULTS);
    const Bytes state = GetCachedVariable(kTpmVariable);
    EXPECT_EQ(Bytes(state.begin() + 28, state.begin() + 33), Bytes(5));
}

// Another firmware version may have left a shorter "Setup" behind.
TEST_F(PlatformHooksTest, AShortSetupIsNeitherReadNorResolved) {
    // The cut falls just before csmRequest, so that field and the ones behind it are missing from
    // the store.
    constexpr size_t kShortSetup = offsetof(SETUP_DATA, csmRequest);
    sim::Tpm tpm(machine, /*fitted=*/true);
    machine.nvram.Find(SETUP_DATA::kName)->data.resize(kShortSetup);
    EnterSetup();
    // Copies the bytes out, since the lookup hands back a pointer into the cache and a later save
    // could change what it points to.
    const auto cachedSetup = [] {
        void* data = nullptr;
        size_t size = 0;
        FindSetupVariable(SETUP_DATA::kName, &SETUP_DATA::kGuid, &data, &size);
        return Bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    // Setup holds it at its full size, the end filled from the defaults.
    const Bytes setup = cachedSetup();
    ASSERT_EQ(setup.size(), sizeof(SETUP_DATA));
    const Bytes tpmState = GetCachedVariable(kTpmVariable);
    // Neither the hook nor the save may alter the cached bytes, although the cache itself now has
    // the full size.
    CallHook(HOOK_AFTER_LOAD_DEFAULTS);
    EXPECT_EQ(GetCachedVariable(kTpmVariable), tpmState);
    EXPECT_TRUE(machine.Call(SaveBootDriverOrder));
    EXPECT_EQ(cachedSetup(), setup);
}

TEST_F(PlatformHooksTest, TheAutomaticCsmChoiceFollowsSecureBoot) {
    // Sets both values in the cache and saves. The save turns the automatic choice into a definite
    // csmMode, which is then read from the stored variable.
    const auto saveWithSecureBoot = [&](uint8_t on) {
        EnterSetup();
        FindCachedSettings<SETUP_DATA>()->csmRequest = kCsmAuto;
        *FindCachedSettings<uint8_t>(u"SecureBootSetup", SecureBootSetupGuid) = on;
        EXPECT_TRUE(machine.Call(SaveBootDriverOrder));
        return machine.Variable<SETUP_DATA>(SETUP_DATA::kName);
    };
    const SETUP_DATA secure = saveWithSecureBoot(1);
    EXPECT_EQ(Bytes({secure.csmMode, secure.bootFilter, secure.networkRomPolicy, secure.storageRomPolicy,
                     secure.videoRomPolicy, secure.otherRomPolicy}),
              Bytes({2, 0, 5, 5, 2, 5}));
    // The save with Secure Boot on leaves this variable, and the save with it off takes it away
    // again.
    EXPECT_TRUE(machine.HasVariable(u"DefaultBootOrder"));
    EXPECT_EQ(saveWithSecureBoot(0).csmMode, kCsmEnabled);
    EXPECT_FALSE(machine.HasVariable(u"DefaultBootOrder"));
}

// The platform or a factory tool leaves these for the firmware. The operating system can leave the same names, but
// only with runtime access, and then they must change nothing.
TEST_F(PlatformHooksTest, WhatThePlatformLeavesCountsOnlyWithItsOwnAttributes) {
    sim::Tpm tpm(machine, /*fitted=*/true);
    tpm.defaults = {.supportedBanks = 0x12};
    // Taken as it stands only while no other capsule GUID is named.
    machine.tables.AddCapsule(
        ByteWriter()
            .Write(EFI_CAPSULE_HEADER{DefaultUpdateCapsuleGuid, sizeof(EFI_CAPSULE_HEADER)})
            .Write(FLASH_IMAGE_HEADER{.guid = FwImageCapsuleGuid, .fileSize = sizeof(FLASH_IMAGE_HEADER)})
            .Take());
    // With Secure Boot on, the automatic choice would not give kCsmEnabled, so that result can
    // come only from ForceCsmEnable.
    const auto csmModeOfSecureSave = [&] {
        EnterSetup();
        FindCachedSettings<SETUP_DATA>()->csmRequest = kCsmAuto;
        *FindCachedSettings<uint8_t>(u"SecureBootSetup", SecureBootSetupGuid) = 1;
        EXPECT_TRUE(machine.Call(SaveBootDriverOrder));
        return machine.Variable<SETUP_DATA>(SETUP_DATA::kName).csmMode;
    };
    // One variable with the attributes under which it counts. The last member runs the boot and
    // tells whether the firmware acted on the value. The vendor is held by reference, so the GUID
    // has to outlive the table.
    struct Left {
        const char16_t* name;
        const EFI_GUID& vendor;
        Bytes value;
        uint32_t attributes;
        std::function<bool()> heeded;
    };
    const Left cases[] = {
        {u"FTMActiveFlag",
         GuiVariableGuid,
         {0},
         kVariableNvBs,
         [&] {
             machine.PowerOn(Boot::BoardAndDriver);
             return std::string_view(UpdateServerHost()) == kAlternateUpdateHost;
         }},
        {u"FwUpdCapGuid", FwUpdCapVariableGuid, Bytes(sizeof(EFI_GUID), 0x77), kVariableNvBs,
         [&] {
             machine.PowerOn(Boot::BoardAndDriver);
             return FindUpdateCapsule().empty();
         }},
        {u"DefaultDriverOrder",
         DefaultDriverOrderGuid,
         {1, 0},
         kVariableBs,
         [&] {
             EnterSetup();
             return !gOptimizedDefaults[kDriverOrderVariable].Bytes().empty();
         }},
        {u"PCRBitmap",
         PcrBitmapGuid,
         {0x02},
         kVariableNvBs,
         [&] {
             EnterSetup();
             CallHook(HOOK_AFTER_LOAD_DEFAULTS);
             // The active banks start at byte 28, one byte for each, so the bank of bit 0x02 is
             // the second.
             return GetCachedVariable(kTpmVariable)[28 + 1] != 0;
         }},
        {u"ForceCsmEnable",
         SetupVariableGuid,
         {1},
         kVariableNvBs,
         [&] { return csmModeOfSecureSave() == kCsmEnabled; }},
    };
    // Volatile ones are left during the boot, as the platform would.
    std::function<void()> plant;
    machine.BeforeImages([&] {
        // Emptied before it is called, so the variable is planted in one boot only. A later boot
        // of the same round would otherwise bring back what the firmware had deleted.
        if (plant) std::exchange(plant, nullptr)();
    });
    for (const Left& left : cases) {
        // Each variable is tried twice, first with its own attributes and then with runtime
        // access. No entry has the latter as its own, so every one is heeded once and ignored
        // once.
        for (const uint32_t attributes : {left.attributes, kVariableNvBsRt}) {
            plant = [&] {
                // Removed first, so nothing is left of the round before with its other attributes.
                machine.nvram.Delete(left.name, left.vendor);
                machine.nvram.Set(left.name, left.vendor, left.value, attributes);
            };
            EXPECT_EQ(left.heeded(), attributes == left.attributes) << sim::ToUtf8(left.name) << " " << attributes;
            // Ignoring the value is not enough: a variable with the wrong attributes must also be
            // gone from the store.
            if (attributes != left.attributes) {
                EXPECT_FALSE(machine.nvram.Find(left.name, left.vendor)) << sim::ToUtf8(left.name);
            }
        }
    }
}

TEST_F(PlatformHooksTest, SetupServicesReachTheCacheOnlyWhileThereIsOne) {
    sim::Tpm tpm(machine, /*fitted=*/true);
    EnterSetup();
    const auto* services = LocateProtocol<SetupServicesProtocol>();
    ASSERT_NE(services, nullptr);
    void* data = nullptr;
    size_t size = 0;
    // The right name under another vendor GUID is not found, because both have to match.
    EXPECT_EQ(services->FindSetupVariable(u"Setup", &BootFlowGuid, &data, &size), EFI_NOT_FOUND);
    EXPECT_EQ(services->FindSetupVariable(u"Setup", &SetupVariableGuid, &data, &size), EFI_SUCCESS);
    EXPECT_EQ(size, sizeof(SETUP_DATA));

    // From here on there is no cache. The protocol itself stays usable and has to answer that
    // nothing is found.
    CleanupSetupEngine(EFI_SUCCESS);
    EXPECT_EQ(services->FindSetupVariable(u"Setup", &SetupVariableGuid, &data, &size), EFI_NOT_FOUND);
    // The hook and the save event can still arrive after setup has closed. They must do nothing
    // and must not put entries into the empty cache.
    CallHook(HOOK_AFTER_LOAD_DEFAULTS);
    SignalProtocolEvent(SaveStartEventGuid);
    EXPECT_TRUE(gVariableCache.empty());
}

}  // namespace

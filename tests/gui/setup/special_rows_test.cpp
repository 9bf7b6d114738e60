// Rows that stand for the entries of a list: legacy devices, drives, drivers and languages.
#include "engine/core/hii_protocols.h"
#include "engine/core/hii_strings.h"
#include "gui/setup/forms/form_pages.h"
#include "gui/setup/session/setup_language.h"
#include "platform/runtime/load_option.h"
#include "platform/uefi/private/boot_variables.h"
#include "platform/uefi/private/form_ids.h"
#include "platform/uefi/private/hdd_security.h"
#include "tests/gui/setup/setup_test.h"
#include "tests/sim/devices/legacy_bios.h"

namespace {

class SpecialRowsTest : public SetupTest {
protected:
    // The bytes are read as a C string, up to the first null.
    std::string StoredLanguage() {
        return reinterpret_cast<const char*>(machine.VariableBytes(u"PlatformLang", EFI_GLOBAL_VARIABLE).data());
    }
};

TEST_F(SpecialRowsTest, LegacyGroupHasARowForEachDevice) {
    sim::LegacyBios bios(machine);
    bios.AddDevice(BBS_HARDDISK, "First");
    bios.AddDevice(BBS_HARDDISK, "Second");
    machine.nvram.Set(u"Boot0009", EFI_GLOBAL_VARIABLE,
                      SerializeLoadOption({LOAD_OPTION_ACTIVE, u"USB", sim::LegacyBios::OptionPath(BBS_HARDDISK), {}}));
    // The order has to be in place before EnterSetup powers the machine on. Entry 9 is the legacy
    // option set above and comes first.
    machine.nvram.Set(u"BootOrder", EFI_GLOBAL_VARIABLE, {9, 0});
    machine.nvram.Set(u"LegacyDevOrder", LegacyDevOrderGuid, sim::LegacyBios::Group(BBS_HARDDISK, {1, 2}));
    EnterSetup();
    Open({"Boot", "USB Device BBS Priorities", "Boot Option #1"});
    EXPECT_FALSE(machine.Shows("Boot Option #3"));
    // The group starts as {1, 2}. Plus on the first row picks the other device, and the stored {2,
    // 1} shows that the rows swap instead of both naming device 2.
    machine.Press(u'+');
    SaveAndReset();
    EXPECT_EQ(machine.VariableBytes(u"LegacyDevOrder"), sim::LegacyBios::Group(BBS_HARDDISK, {2, 1}));
}

TEST_F(SpecialRowsTest, DrivePasswordGoesToTheChosenDrive) {
    machine.Disk(1).model = "Vault";
    EnterSetup();
    // Asks the drive itself and not the screen, so a password that went to disk 0 would be noticed
    // even if the form looked right.
    const auto isProtected = [&](size_t disk) {
        auto* security = machine.handles.Find<HddSecurityProtocol>(machine.Disk(disk).handle);
        uint16_t status = 0;
        security->ReturnSecurityStatus(security, &status);
        return (status & HDD_STATUS_ENABLED) != 0;
    };
    Open({"Advanced", "Drive Security", "Vault", "Drive User Password"});
    // The new password is typed twice, each time closed by Enter, and one more Enter follows.
    machine.Type("abc\nabc\n\n");
    EXPECT_FALSE(isProtected(0));
    EXPECT_TRUE(isProtected(1));
    EXPECT_EQ(ValueOf("Security Enabled"), "Yes");

    Open({"Drive User Password"});
    // With the password set, typing it once and confirming takes the protection off again.
    machine.Type("abc");
    machine.Click("Ok");
    EXPECT_FALSE(isProtected(1));
}

TEST_F(SpecialRowsTest, RepairedControllerShowsItsNewState) {
    EnterSetup();
    Open({"Advanced", "Driver Health", "Sensor Hub Driver", "On-board Sensor Hub"});
    EXPECT_TRUE(machine.Shows("The sensor hub is calibrated."));
    machine.Press(Key::Enter);
    // The new state has to show after Enter alone, without the list being opened again.
    EXPECT_TRUE(machine.Shows("On-board Sensor Hub     Healthy"));
}

TEST_F(SpecialRowsTest, LanguageIsStoredAtOnceAndPutBackByLeavingUnsaved) {
    EnterSetup();
    // The board's forms, as a translation would give them.
    machine.Call([] {
        const PAGE_INFO& tuning = *FindPageByKey(kFormTuning);
        uint16_t unused;
        // NewString comes first because it adds the language to the form's strings; SetString then
        // has a fr-FR entry in which to replace the title. The id of the new string itself is not
        // needed.
        ASSERT_EQ(gHiiString->NewString(gHiiString, tuning.hiiHandle, &unused, "fr-FR", nullptr, u"", nullptr),
                  EFI_SUCCESS);
        ASSERT_EQ(gHiiString->SetString(gHiiString, tuning.hiiHandle, tuning.title, "fr-FR", u"Réglages", nullptr),
                  EFI_SUCCESS);
    });
    machine.Click({250, 58});
    machine.Press({Key::Down, Key::Enter});
    // Nothing has been saved yet, so the choice must reach the variable at once. The languages run
    // en-US, fr-FR, zh-cht: one step down gives the second, and plus below gives the third.
    EXPECT_EQ(StoredLanguage(), "fr-FR");
    EXPECT_TRUE(machine.Shows("Réglages")) << "the tabs kept their language";
    machine.Press(u'+');  // The main form's language row has followed.
    EXPECT_EQ(StoredLanguage(), "zh-cht");
    // Leaving without saving must go back to the language at entry, en-US, and not just one step
    // back to fr-FR.
    machine.Press({Key::Escape, Key::Enter});
    EXPECT_EQ(StoredLanguage(), "en-US");
}

TEST_F(SpecialRowsTest, TheLanguageRowIsCopiedOnceWithItsTranslations) {
    EnterSetup();
    // The hardware monitor writes its readings into the setup's own strings as they change.
    const EFI_HII_HANDLE setupStrings = machine.Call([] { return gSetupHiiHandle; });
    // Takes the writes to the setup's own strings off the total, so that a changed sensor reading
    // between two counts does not look like a copied row.
    const auto formWrites = [&] { return machine.hii.stringWrites - machine.hii.writesTo[setupStrings]; };
    // The main form is already on show here, so its first copy is part of this count and the way
    // to Boot and back must add nothing.
    const size_t writes = formWrites();
    Open({"Boot", "Main"});
    EXPECT_EQ(formWrites(), writes) << "showing the form again wrote its rows' strings again";
    Choose("System Language", "Français");
    // As the rows are not copied again, the French prompt and help can only appear if the first
    // copy took the translations along.
    EXPECT_TRUE(machine.Shows("Langue du système"));
    EXPECT_TRUE(machine.Shows("Choisir la langue de ces pages."));
}

TEST_F(SpecialRowsTest, ALaterEntryKeepsTheLanguageOfTheFirst) {
    EnterSetup();
    machine.Call([] {
        SetSetupLanguage(1);
        // Only the first note of a boot may count. This one comes when fr-FR is already stored; if
        // it replaced the earlier one, the restore below would give fr-FR instead of en-US.
        NoteEntryLanguage();  // as the next entry in this boot does
    });
    ASSERT_EQ(StoredLanguage(), "fr-FR");
    machine.Call(RestoreEntryLanguage);
    EXPECT_EQ(StoredLanguage(), "en-US");
}

}  // namespace

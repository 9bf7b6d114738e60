#include "engine/core/driver_entry.h"

#include "board/volume_files.h"
#include "engine/boot/boot_flow.h"
#include "engine/boot/security/passwords.h"
#include "engine/core/form_browser.h"
#include "engine/core/hooks.h"
#include "engine/core/setup_image.h"
#include "engine/textui/screen_buffer.h"
#include "platform/build_settings.h"
#include "tests/engine/core/engine_test.h"

namespace {

class DriverEntryTest : public MachineTest {
protected:
    std::vector<sim::Volume::Section>& Sections() { return machine.Flash().Find(SetupDriverFileGuid)->sections; }
    Bytes& SetupDataSection() {
        return std::ranges::find(Sections(), EFI_SECTION_FREEFORM_SUBTYPE_GUID, &sim::Volume::Section::type)->data;
    }

    void ExpectNothingLeftBehind() {
        for (const EFI_GUID& guid : {BootUiServicesProtocol::kGuid, EFI_FORM_BROWSER2_PROTOCOL::kGuid,
                                     BootLogoUpdateProtocol::kGuid, PostKeyInterfaceProtocol::kGuid}) {
            EXPECT_EQ(machine.handles.Find(guid), nullptr) << sim::GuidText(guid);
        }
        EXPECT_TRUE(machine.hii.Lists().empty());
    }
};

TEST_F(DriverEntryTest, FindsItsImageBehindAnotherSectionAndReplacesTheFormBrowser) {
    Sections().insert(Sections().begin(), {EFI_SECTION_FREEFORM_SUBTYPE_GUID, Bytes(40, 0x5A)});
    EFI_FORM_BROWSER2_PROTOCOL otherBrowser{};
    machine.BeforeDriver([&] { machine.handles.Install(&otherBrowser); });
    machine.PowerOn(Boot::DriverOnly);

    ASSERT_EQ(machine.DriverStatus(), EFI_SUCCESS);
    for (const EFI_GUID& guid :
         {BootUiServicesProtocol::kGuid, EFI_FORM_BROWSER2_PROTOCOL::kGuid, BootLogoUpdateProtocol::kGuid}) {
        EXPECT_EQ(HandlesWith(guid), std::vector{gBootUiServicesHandle}) << sim::GuidText(guid);
    }
    EXPECT_EQ(SetupText(5), u"Enabled");
}

TEST_F(DriverEntryTest, FailsWithoutItsImage) {
    SetupDataSection()[0] ^= 1;
    machine.PowerOn(Boot::DriverOnly);
    EXPECT_EQ(machine.DriverStatus(), EFI_NOT_FOUND);
    ExpectNothingLeftBehind();
}

TEST_F(DriverEntryTest, FailsWithAnImageThatIsCutShort) {
    SetupDataSection().resize(SetupDataSection().size() / 2);
    machine.PowerOn(Boot::DriverOnly);
    EXPECT_EQ(machine.DriverStatus(), EFI_VOLUME_CORRUPTED);
    ExpectNothingLeftBehind();
}

TEST_F(DriverEntryTest, FailsWithoutConfigurationRouting) {
    machine.BeforeDriver([&] { machine.handles.Remove(EFI_HII_CONFIG_ROUTING_PROTOCOL::kGuid); });
    machine.PowerOn(Boot::DriverOnly);
    EXPECT_EQ(machine.DriverStatus(), EFI_NOT_FOUND);
    ExpectNothingLeftBehind();
}

TEST_F(DriverEntryTest, FailsWithoutMemoryForTheTextScreen) {
    machine.BeforeDriver([&] { machine.pool.FailSize(sizeof(SCREEN_BUFFER)); });
    machine.PowerOn(Boot::DriverOnly);
    EXPECT_EQ(machine.DriverStatus(), EFI_OUT_OF_RESOURCES);
    ExpectNothingLeftBehind();
}

// The boot manager goes on without a driver that gives up for want of memory, but takes any other error for a fault.
TEST_F(DriverEntryTest, AShortageAnywhereInTheStartIsReportedAsOne) {
    std::optional<size_t> refused;
    size_t before = 0;
    machine.BeforeDriver([&] {
        before = machine.pool.Attempts();
        if (refused) machine.pool.FailOnly(*refused);
    });
    machine.PowerOn(Boot::DriverOnly);
    ASSERT_EQ(machine.DriverStatus(), EFI_SUCCESS);
    const size_t attempts = machine.pool.Attempts() - before;

    for (refused = 0; *refused < attempts; ++*refused) {
        machine.PowerOn(Boot::DriverOnly);
        machine.pool.StopFailing();
        const EFI_STATUS status = machine.DriverStatus();
        EXPECT_TRUE(status == EFI_SUCCESS || status == EFI_OUT_OF_RESOURCES) << "block " << *refused << ": " << status;
        if (EFI_ERROR(status)) ExpectNothingLeftBehind();
    }
}

TEST_F(DriverEntryTest, TakesEverythingBackWhenItCannotWatchForTheConsole) {
    size_t eventsBefore = 0;
    machine.BeforeDriver([&] {
        eventsBefore = machine.events.OpenEvents();
        machine.events.createStatus = EFI_OUT_OF_RESOURCES;
    });
    machine.PowerOn(Boot::DriverOnly);
    EXPECT_EQ(machine.DriverStatus(), EFI_OUT_OF_RESOURCES);
    ExpectNothingLeftBehind();
    EXPECT_EQ(machine.events.OpenEvents(), eventsBefore);
}

TEST_F(EngineTest, CleanupClosesTheFormsAndGoesBackToTheCompiledTables) {
    const uint32_t compiledPages = PageCount();
    const uint32_t compiledVariables = VariableCount();
    StartWith(ifr::CheckBox({.id = 1, .flags = EFI_IFR_FLAG_CALLBACK}));
    ASSERT_GT(PageCount(), compiledPages);

    EXPECT_EQ(CleanupSetupEngine(EFI_ABORTED), EFI_ABORTED);
    EXPECT_EQ(driver.calls.back().action, EFI_BROWSER_ACTION_FORM_CLOSE);
    EXPECT_EQ(VariableCount(), compiledVariables);
    PAGE_INFO* page = nullptr;
    EXPECT_EQ(GetPageInfo(compiledPages, page), EFI_INVALID_PARAMETER);
    ASSERT_EQ(GetPageInfo(1, page), EFI_SUCCESS);
    EXPECT_EQ(page->formId, 10001);

    const size_t afterFirstRun = machine.pool.BytesInUse();
    StartEngine();
    CleanupSetupEngine(EFI_SUCCESS);
    EXPECT_LE(machine.pool.BytesInUse(), afterFirstRun);
}

TEST_F(EngineTest, BootMenuNeedsMoreThanTheUserPassword) {
    const struct {
        bool user, admin;
        ACCESS_LEVEL level;
        bool opens;
    } cases[] = {{false, false, ACCESS_LEVEL_ADMIN, true},
                 {true, false, ACCESS_LEVEL_ADMIN, false},
                 {false, true, ACCESS_LEVEL_USER, true},
                 {true, true, ACCESS_LEVEL_USER, false},
                 {true, true, ACCESS_LEVEL_ADMIN, true}};
    for (const auto& [user, admin, level, opens] : cases) {
        const SETUP_PASSWORD_RECORD record{{user}, {admin}, 0};
        gVariableCache[kPasswordVariable].Assign(BytesOf(record));
        gAccessLevel = level;
        gPostState = POST_STATE_BOOT_FLOW;
        RequestBootMenu();
        EXPECT_EQ(gPostState == POST_STATE_BOOT_MENU, opens) << user << admin << level;
    }
}

TEST_F(EngineTest, AHookDefaultRunsOnlyForAnUnknownId) {
    static int runs;
    runs = 0;
    CallHook(HOOK_RESERVED_27, [] { ++runs; });
    EXPECT_EQ(runs, 0);
    CallHook(static_cast<HOOK_ID>(HOOK_RESERVED_27 + 1), [] { ++runs; });
    EXPECT_EQ(runs, 1);
}

}  // namespace

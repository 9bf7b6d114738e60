// Entering and leaving the graphical setup, its screen modes, its language and its boot menus.
#include <algorithm>

#include "engine/boot/boot_ui_services.h"
#include "engine/core/deferred_strings.h"
#include "engine/core/graphical_setup.h"
#include "engine/core/hii_strings.h"
#include "engine/core/setup_records.h"
#include "engine/textui/title_strings.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/popups/boot_menu_popup.h"
#include "gui/setup/session/gui_session.h"
#include "gui/setup/string_printf.h"
#include "gui/toolkit/application.h"
#include "gui/toolkit/event_manager.h"
#include "gui/toolkit/screen_buffer.h"
#include "gui/toolkit/view.h"
#include "platform/runtime/load_option.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/pointer_device.h"
#include "platform/uefi/protocols/graphics_output.h"
#include "resources/string_ids.h"
#include "tests/gui/setup/setup_test.h"

namespace {

// Setup is not entered here, because many of the tests must change the machine before the driver
// starts or between power-on and the key.
class SessionTest : public SetupTest {
protected:
    // A text that is not on the screen makes value() throw, which fails the test instead of
    // comparing a made-up position.
    static int TopOf(std::string_view text) { return sim::FindGraphicalText(text).value().top; }

    std::string WaitForBoot() {
        EXPECT_TRUE(machine.RunUntil([&] { return !machine.Booted().empty(); })) << machine.ScreenText();
        return machine.Booted();
    }
};

// The firmware's database rebuilds a language's strings for each one written.
TEST_F(SessionTest, EntryWritesNoStringThatAlreadyHoldsItsText) {
    // A write counts as unchanged when the string already holds that text in that language.
    EnterSetup();
    EXPECT_EQ(machine.hii.unchangedWrites, 0u);
}

// The boot flow fills the version line in every language before anyone can enter setup.
TEST_F(SessionTest, EntryReadsTheVersionLineOnlyToShowIt) {
    machine.PowerOn();
    const EFI_HII_HANDLE own = machine.Call([] { return gSetupHiiHandle; });
    // Counted between power-on and the key, so that what the boot flow reads is left out.
    // EnterSetup() would leave no place to take this number.
    const size_t beforeEntry = machine.hii.readsOf[{own, STR_VERSION_LINE}];
    machine.Press(Key::Delete);
    ASSERT_TRUE(machine.WaitFor("Hardware Monitor", 10s));
    const size_t readsAtEntry = machine.hii.readsOf[{own, STR_VERSION_LINE}] - beforeEntry;
    EXPECT_LE(readsAtEntry, 1u);
    // The text is checked too, since a version line that was left empty would also pass the limit
    // on reads.
    EXPECT_TRUE(machine.Call([] { return SetupText(STR_VERSION_LINE); }).find(u"2.17.") != std::u16string::npos);
}

TEST_F(SessionTest, ComputedTextsAreWrittenWithoutLookingForTheStringProtocol) {
    EnterSetup();
    const size_t lookups = machine.handles.locateCalls;
    const EFI_STATUS status = machine.Call([] {
        EFI_STATUS last = EFI_SUCCESS;
        // The texts "0", "1" and "2" are written in turn, so that a lookup made per write would
        // show in the count. The last one stands.
        for (int i = 0; i < 3; ++i) last = SetStringPrintf(gSetupHiiHandle, STR_SHOWN_MONITOR_1, u"%d", i);
        return last;
    });
    EXPECT_EQ(status, EFI_SUCCESS);
    EXPECT_EQ(machine.handles.locateCalls, lookups);
    EXPECT_EQ(machine.Call([] { return SetupText(STR_SHOWN_MONITOR_1); }), u"2");
}

// Each of a driver's callbacks may have drawn over the pages, or changed the mode.
TEST_F(SessionTest, AfterADriversCallbackTheModeComesBackAndTheScreenIsPaintedWithoutLookingForIt) {
    EnterSetup();
    const size_t blits = machine.display.blits.size(), modes = machine.display.modesSet.size();
    const size_t lookups = machine.handles.locateCalls;
    machine.Call([] {
        auto* graphics = CScreenBuffer::Instance().Graphics();
        // Stands for a driver that left another mode behind: mode 0 becomes 1, and other modes
        // become 0.
        graphics->SetMode(graphics, graphics->Mode->Mode == 0 ? 1 : 0);
        for (int i = 0; i < 3; ++i) RepaintAfterDriverUi();
    });
    EXPECT_EQ(machine.handles.locateCalls, lookups);
    machine.Settle();
    // One of the two is the change made above and the other is the way back. The second and third
    // repaint find the right mode and set none.
    EXPECT_EQ(machine.display.modesSet.size(), modes + 2);
    EXPECT_GT(machine.display.blits.size(), blits);
    EXPECT_TRUE(machine.Shows("Hardware Monitor"));
}

TEST_F(SessionTest, WithoutAPointerTheBootGoesOn) {
    // Removed before the driver starts, so that the driver does not find a pointer at all.
    machine.BeforeDriver([&] { machine.handles.Remove(PointerDeviceProtocol::kGuid); });
    machine.PowerOn();
    machine.Press(Key::Delete);
    EXPECT_EQ(WaitForBoot(), "Disk 1");
    // Called directly, the entry reports the missing device instead of showing pages that could
    // not be used with it.
    machine.Call([] { EXPECT_EQ(SendFormGui(), EFI_NOT_FOUND); });
}

// Setup's own pages are copied at entry; without them there is nothing to show, and the boot goes on.
TEST_F(SessionTest, WithoutMemoryForItsOwnPagesTheBootGoesOn) {
    static_assert(sizeof(CONTROL_INFO) % sizeof(uint64_t) == 0, "a record without defaults fills its words");
    machine.PowerOn();
    // The pool refuses by size, so the record must ask for exactly this many bytes, which the
    // assertion above secures. It is armed after power-on to strike at entry.
    machine.pool.FailSize(sizeof(CONTROL_INFO));
    machine.Press(Key::Delete);
    EXPECT_EQ(WaitForBoot(), "Disk 1");
    EXPECT_FALSE(machine.IsHalted());
    // Shows that the refused size was really asked for. Without this the test would also pass if
    // entry had failed for another reason.
    EXPECT_GT(machine.pool.Failures(), 0u);

    machine.pool.StopFailing();
    // With memory back, the same boot session must not be marked by the failed entry.
    EnterSetup();
    EXPECT_TRUE(machine.Shows("Hardware Monitor"));
}

// Any page may call these up, so they stand ready with their widgets before the first page is shown, and hidden.
TEST_F(SessionTest, TheStandingPagesAreBuiltAtEntry) {
    EnterSetup();
    machine.Call([] {
        constexpr size_t kStandingPages = 7;
        ASSERT_EQ(StandingPages().size(), kStandingPages);
        for (GUI_PAGE* page : StandingPages()) {
            ASSERT_TRUE(page->IsBuilt());
            ForEachItem(page->Root(), [](const GUI_ITEM& item) {
                // Items of this layout have no widget by design, and deferred ones may still be
                // waiting for theirs.
                if (item.layoutType != LAYOUT_NO_WIDGET && !item.deferred) {
                    EXPECT_NE(item.view, nullptr);
                }
            });
            EXPECT_FALSE(page->Root().view->IsVisible());
        }
    });
}

// A device that reports twice as far as it was asked to.
PointerDeviceProtocol gWidePointer;
// The replacement below must be a plain function pointer and cannot capture, so the board's own
// function is kept in a global.
EFI_STATUS (*gBoardPosition)(PointerDeviceProtocol*, uint32_t*, uint32_t*, uint32_t*);

TEST_F(SessionTest, APointerThatLeavesItsRangeStaysOnTheScreen) {
    machine.BeforeDriver([&] {
        // A copy of the board's protocol in which one function is replaced; the rest still works
        // as before.
        gWidePointer = *LocateProtocol<PointerDeviceProtocol>();
        gBoardPosition = gWidePointer.GetPosition;
        gWidePointer.GetPosition = [](PointerDeviceProtocol* self, uint32_t* x, uint32_t* y, uint32_t* z) {
            const EFI_STATUS status = gBoardPosition(self, x, y, z);
            *x *= 2, *y *= 2;
            return status;
        };
        // The board's device goes first, so that the wide one is the one the driver finds.
        machine.handles.Remove(PointerDeviceProtocol::kGuid);
        machine.handles.Install<PointerDeviceProtocol>(&gWidePointer);
    });
    EnterSetup();
    const CEventManager& events = CEventManager::Instance();
    machine.MoveTo({300, 200});
    EXPECT_EQ(std::pair(events.pointerX, events.pointerY), std::pair(600, 400));
    // Doubled, this is 1800 and 1400, which is held at the last pixel of a 1024 by 768 screen. The
    // move before it, to 600 and 400, shows that the doubling itself is let through.
    machine.MoveTo({900, 700});
    EXPECT_EQ(std::pair(events.pointerX, events.pointerY), std::pair(1023, 767));
}

TEST_F(SessionTest, PagesAreScaledToTheOnlyMode) {
    machine.display.modes = {{1920, 1080}};
    machine.display.startMode = 0;
    EnterSetup();
    // 1920 / 1024 and 1080 / 768. Both quotients are exact in a float, so they can be compared
    // without a tolerance.
    EXPECT_EQ(gGuiScaleX, 1.875f);
    EXPECT_EQ(gGuiScaleY, 1.40625f);

    machine.Call(OpenBootMenuPage);
    const sim::ShownText title = sim::FindGraphicalText("Boot Menu").value();
    // The pages are laid out for 1024 by 768: a left of 256 becomes 256 * 1.875 = 480, and a width
    // of 512 becomes 960. Heights take the other factor, so 340 becomes 478.125, cut to 478.
    EXPECT_EQ(title.left, 480);
    EXPECT_EQ(title.top, 336);
    EXPECT_EQ(title.right - title.left, 960);
    const GUI_ITEM* list = FindItem(gShownPage->Root(), [](const GUI_ITEM& item) { return item.focusable; });
    EXPECT_EQ(list->parent->view->GetHeight(), 478);
}

// Setup opens in the first mode 1024 pixels wide, and sets it only when another is in use: after the POST screen,
// and after the password prompt, only when they changed it; a mode that is kept is cleared.
class EntryModeTest : public SessionTest, public testing::WithParamInterface<uint32_t> {};

TEST_P(EntryModeTest, EntrySetsTheModeOnlyWhenAnotherIsInUse) {
    constexpr uint32_t kMode1024 = 2;
    machine.PowerOn();
    // As another driver's screen would leave it.
    machine.Call([mode = GetParam()] {
        auto* graphics = LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
        if (graphics->Mode->Mode != mode) graphics->SetMode(graphics, mode);
    });
    // Taken after the test's own mode change, so the tail of the list from here on holds what
    // entry did.
    const size_t before = machine.display.modesSet.size();
    const size_t blitsBefore = machine.display.blits.size();
    machine.Press(Key::Delete);
    ASSERT_TRUE(machine.WaitFor("Hardware Monitor", 10s)) << machine.ScreenText();
    const bool kept = GetParam() == kMode1024;
    // Either no mode is set or exactly one, the 1024 mode. A detour through another mode would add
    // an entry and fail.
    const std::vector<uint32_t> expected = kept ? std::vector<uint32_t>{} : std::vector{kMode1024};
    EXPECT_EQ(std::vector(machine.display.modesSet.begin() + before, machine.display.modesSet.end()), expected);
    // A kept mode is cleared as a mode set would clear it, before the pages are built.
    if (kept) {
        ASSERT_GT(machine.display.blits.size(), blitsBefore);
        // The very first blit after the key must be the fill. A later one could wipe what was
        // already painted, and an earlier picture would stay visible until then.
        const sim::Display::Blit& first = machine.display.blits[blitsBefore];
        EXPECT_EQ(first.operation, EfiBltVideoFill);
        EXPECT_EQ(std::pair(first.width, first.height), std::pair(size_t{1024}, size_t{768}));
    }
    EXPECT_EQ(machine.display.Width(), 1024);
    EXPECT_EQ(machine.display.Height(), 768);
}

// One start mode for each case: 0 differs from the 1024 mode and must be changed, 2 is that mode
// and is kept.
INSTANTIATE_TEST_SUITE_P(StartModes, EntryModeTest, testing::Values(0u, 2u));

TEST_F(SessionTest, ComputedStringIsStoredInEveryLanguageOrItsFailureReported) {
    EnterSetup();
    machine.Call([] {
        EXPECT_EQ(SetStringPrintf(gSetupHiiHandle, STR_BOOT_MENU_TITLE, u"%d drives", 3), EFI_SUCCESS);
        std::u16string fetched;
        EXPECT_EQ(FetchHiiString(gSetupHiiHandle, STR_BOOT_MENU_TITLE, fetched), EFI_SUCCESS);
        EXPECT_EQ(fetched, u"3 drives");
        // Asked for by name, because FetchHiiString() reads the language shown and would not
        // notice that another one was left out.
        EXPECT_EQ(HiiGetString(gSetupHiiHandle, STR_BOOT_MENU_TITLE, u"fr-FR"), u"3 drives");
        // No string has this number, so both the write and the read must report a failure.
        EXPECT_TRUE(EFI_ERROR(SetStringPrintf(gSetupHiiHandle, 0xFFF0, u"%d drives", 3)));
        EXPECT_TRUE(EFI_ERROR(FetchHiiString(gSetupHiiHandle, 0xFFF0, fetched)));
        EXPECT_EQ(fetched, u"3 drives") << "a failed read leaves the buffer";

        // A text that is too long is cut and still counts as written: of 3000 characters 2047
        // stay, which with the terminator makes 2048.
        EXPECT_EQ(SetStringPrintf(gSetupHiiHandle, STR_BOOT_MENU_TITLE, u"%s", std::u16string(3000, u'x')),
                  EFI_SUCCESS);
        EXPECT_EQ(FetchHiiString(gSetupHiiHandle, STR_BOOT_MENU_TITLE, fetched), EFI_SUCCESS);
        EXPECT_EQ(fetched, std::u16string(2047, u'x'));
    });
}

// Setup writes a computed text only where it is read: each string written costs the firmware a rebuild of that
// language's strings. Every language has it by the time setup ends.
TEST_F(SessionTest, ComputedTextReachesALanguageWhenReadThereAndEveryLanguageWhenSetupEnds) {
    // Returns the count by value, so the numbers taken below stay those from before the writes.
    const auto writesIn = [&](const char* language) { return machine.hii.writesIn[language]; };
    machine.PowerOn();
    machine.Call([&] {
        const size_t english = writesIn("en-US"), french = writesIn("fr-FR"), german = writesIn("de-DE");
        EFI_STRING_ID made;
        {
            // While this object lives, a text is written to a language when it is read there. Its
            // end writes what is still owed, which is why the checks on German stand on both sides
            // of the brace.
            const DeferredLanguages deferred;
            EXPECT_EQ(SetStringPrintf(gSetupHiiHandle, STR_BOOT_MENU_TITLE, u"%d drives", 4), EFI_SUCCESS);
            // Replaces the text that is still waiting, so "4 drives" does not reach the database,
            // and English later costs one write instead of two.
            EXPECT_EQ(SetStringPrintf(gSetupHiiHandle, STR_BOOT_MENU_TITLE, u"%d drives", 5), EFI_SUCCESS);
            // The failure must come at once. Put off to the end of the scope, it would have no
            // caller left to report to.
            EXPECT_TRUE(EFI_ERROR(SetStringPrintf(gSetupHiiHandle, 0xFFF0, u"%d drives", 5)));
            EXPECT_EQ(writesIn("en-US"), english) << "nothing is written before it is read";
            std::u16string fetched;
            EXPECT_EQ(FetchHiiString(gSetupHiiHandle, STR_BOOT_MENU_TITLE, fetched), EFI_SUCCESS);
            EXPECT_EQ(fetched, u"5 drives");
            EXPECT_EQ(writesIn("en-US"), english + 1);
            EXPECT_EQ(HiiGetString(gSetupHiiHandle, STR_BOOT_MENU_TITLE, u"fr-FR"), u"5 drives");
            // Reading French pays for French alone; German is still owed everything.
            EXPECT_EQ(writesIn("fr-FR"), french + 1);

            made = NewStringAllLanguages(gSetupHiiHandle, u"Made");
            EXPECT_EQ(writesIn("de-DE"), german) << "a new string is made in the language shown only";
            EXPECT_EQ(HiiGetString(gSetupHiiHandle, made, u"fr-FR"), u"Made");
        }
        // One write for the title, whose two texts became one, and one for the new string.
        EXPECT_EQ(writesIn("de-DE"), german + 2) << "what the languages were owed went when the scope ended";
        EXPECT_EQ(HiiGetString(gSetupHiiHandle, STR_BOOT_MENU_TITLE, u"de-DE"), u"5 drives");
        // Russian was not read inside the scope, so it got the string when the scope ended.
        EXPECT_EQ(HiiGetString(gSetupHiiHandle, made, u"ru-RU"), u"Made");
    });

    EnterSetup();
    machine.Call([&] {
        ASSERT_TRUE(DefersLanguages()) << "setup's own pages defer";
        const size_t french = writesIn("fr-FR");
        EXPECT_EQ(SetStringPrintf(gSetupHiiHandle, STR_BOOT_MENU_TITLE, u"%d drives", 6), EFI_SUCCESS);
        EXPECT_EQ(writesIn("fr-FR"), french);
    });
}

TEST_F(SessionTest, SecondEntryBuildsThePagesAgainAndAsksForNoPassword) {
    EnterSetup();
    Open({"Security", "Administrator Password"});
    machine.Type("secret\nsecret\n\n");
    SaveAndReset();

    // With nothing to boot, the boot flow comes back to setup.
    machine.images.Refuse({}, EFI_LOAD_ERROR);
    bool textBoxInBetween = false;
    machine.Press(Key::Delete);
    ASSERT_TRUE(machine.WaitFor("Password"));
    machine.Type("secret\n");
    ASSERT_TRUE(machine.WaitFor("BIOS Information"));
    // While the pages are up, the boot code's message box is a graphical one. Leaving setup must
    // put the text one back, since the pages are gone by then.
    EXPECT_NE(gBootUiServices.ShowMessageBox, ShowMessageBox);
    // BootCurrent is written when an option is about to be started, which falls between the two
    // sessions. The hook looks at the table at that moment and lets the write go on.
    machine.nvram.beforeWrite = [&](std::u16string_view name) {
        if (name == u"BootCurrent") textBoxInBetween = gBootUiServices.ShowMessageBox == ShowMessageBox;
        return EFI_SUCCESS;
    };
    Open({"Boot"});
    Toggle("Fast Boot");
    machine.Press({Key::Escape, Key::Enter});

    // The wait is for the first page and not for the prompt: the password given before still
    // counts in this boot.
    ASSERT_TRUE(machine.WaitFor("BIOS Information")) << machine.ScreenText();
    machine.nvram.StopFailing();
    EXPECT_TRUE(textBoxInBetween);
    Open({"Boot"});
    // The toggle was abandoned with Escape, so pages built from the stored settings must not show
    // it.
    EXPECT_FALSE(machine.Shows("Devices at Fast Boot"));
}

TEST_F(SessionTest, F8InTheAdvancedModeListsBootOrderAndCutsALongName) {
    machine.PowerOn();
    const sim::Bytes stored = machine.VariableBytes(u"Boot0001", EFI_GLOBAL_VARIABLE);
    LoadOption option = *ParseLoadOption(stored).option;
    const std::u16string longName(4000, u'W');
    option.description = longName;
    machine.nvram.Set(u"Boot0001", EFI_GLOBAL_VARIABLE, SerializeLoadOption(option), kVariableNvBsRt);
    // The long name belongs to option 1, which is put second, so the order on the screen differs
    // from the numbers of the options.
    machine.SetVariable(u"BootOrder", EFI_GLOBAL_VARIABLE, std::array<uint16_t, 2>{2, 1});
    EnterSetup();

    machine.Press(Key::F8);
    machine.Settle();
    ASSERT_TRUE(machine.Shows("Boot Menu"));
    const std::vector<sim::ShownText> texts = sim::GraphicalTexts();
    const auto cut = std::ranges::find_if(texts, [](const auto& shown) { return shown.text.starts_with("WWW"); });
    ASSERT_NE(cut, texts.end());
    EXPECT_TRUE(cut->text.ends_with("\u2026")) << cut->text;
    // The size is in bytes of UTF-8, where the ellipsis takes three. Of 4000 letters fewer than
    // 200 remain.
    EXPECT_LT(cut->text.size(), 200u);
    EXPECT_LT(TopOf("SATA6G_2"), cut->top);
    // The shortened name keeps to its place between the other disk and the button; wrapped over
    // many lines it would push past it.
    EXPECT_LT(cut->bottom, TopOf("Cancel"));
    EXPECT_EQ(sim::CutTexts().size(), 0u);
}

// The first whole screen that is blitted after an option ran, which is the screen that setup gives back.
struct RestoreRecorder {
    // The protocol calls a plain function without room for state of its own, so the recorder keeps
    // it in statics. They outlive a test, which therefore clears the picture before use.
    static inline decltype(EFI_GRAPHICS_OUTPUT_PROTOCOL::Blt) original = nullptr;
    static inline std::vector<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> restored;

    static EFI_STATUS Blt(EFI_GRAPHICS_OUTPUT_PROTOCOL* self, EFI_GRAPHICS_OUTPUT_BLT_PIXEL* buffer,
                          EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation, size_t sourceX, size_t sourceY,
                          size_t destinationX, size_t destinationY, size_t width, size_t height, size_t delta) {
        const EFI_GRAPHICS_OUTPUT_MODE_INFORMATION& mode = *self->Mode->Info;
        if (operation == EfiBltBufferToVideo && width == mode.HorizontalResolution &&
            height == mode.VerticalResolution) {
            restored.assign(buffer, buffer + width * height);
            // Unhooks itself after the first whole screen, so that later frames do not replace the
            // picture. The call below goes through the original either way, and the display misses
            // nothing.
            self->Blt = original;
        }
        return original(self, buffer, operation, sourceX, sourceY, destinationX, destinationY, width, height, delta);
    }
};

TEST_F(SessionTest, AnOptionThatReturnsGetsBackTheScreenFromBeforeThePostBootMenu) {
    // This is the body of a boot option. It hooks the display when it is started and returns at
    // once, so recording begins after the menu was left.
    const auto record = [this](EFI_HANDLE, EFI_SYSTEM_TABLE*) {
        auto* graphics = machine.handles.Find<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
        // Hooking twice would store the recorder as its own original, and it would then call
        // itself without end.
        if (graphics->Blt != RestoreRecorder::Blt)
            RestoreRecorder::original = std::exchange(graphics->Blt, RestoreRecorder::Blt);
        return EFI_SUCCESS;
    };
    // Both disks get the option that returns, so the boot flow finds no system to stay in and
    // comes back to setup.
    for (const size_t disk : {0, 1}) {
        machine.Disk(disk).files.Write(EFI_REMOVABLE_MEDIA_FILE_NAME, machine.images.Define("Back", record));
    }
    RestoreRecorder::restored.clear();
    machine.PowerOn();
    machine.Press(Key::F8);
    ASSERT_TRUE(machine.WaitFor("Please select boot device:"));
    machine.Settle();
    const sim::Point inBand{512, 300};
    // The colour at a point covered by the menu, taken while the menu is up.
    const uint32_t band = machine.display.Pixel(inBand.x, inBand.y);
    machine.Press(Key::Enter);
    ASSERT_TRUE(machine.WaitFor("BIOS Information"));
    ASSERT_FALSE(RestoreRecorder::restored.empty());
    const EFI_GRAPHICS_OUTPUT_BLT_PIXEL& pixel =
        RestoreRecorder::restored[inBand.y * machine.display.Width() + inBand.x];
    // The channels are packed as the display gives them, red highest. An equal colour would mean
    // that the menu itself had been saved and given back.
    EXPECT_NE(uint32_t(pixel.Red << 16 | pixel.Green << 8 | pixel.Blue), band);
}

class PostBootMenuTest : public SessionTest {
protected:
    // Five disks, of which the second and the fourth are disabled.
    PostBootMenuTest() {
        for (const int disk : {3, 4, 5}) {
            const std::string name = "Disk " + std::to_string(disk);
            machine.AddDisk(name).files.Write(u"\\EFI\\BOOT\\BOOTX64.EFI", machine.images.OperatingSystem(name));
        }
        // The first power-on makes the boot options of the five disks, the edit then needs them to
        // exist, and the second power-on starts a boot that reads them changed.
        machine.PowerOn();
        // A load option begins with its attributes, and the lowest bit of the first byte marks it
        // active. Zero there disables the entry and leaves the rest intact.
        for (const char16_t* option : {u"Boot0002", u"Boot0004"}) machine.nvram.Find(option)->data[0] = 0;
        machine.PowerOn();
        machine.Press(Key::F8);
        // An ASSERT returns from its function and cannot be used in a constructor, so a missing
        // menu is noted here and the test body still runs.
        EXPECT_TRUE(machine.WaitFor("Please select boot device:"));
        machine.Settle();
    }
};

TEST_F(PostBootMenuTest, LinesSkipTheDisabledEntries) {
    // One step down from Disk 1 lands on Disk 3, since the disabled Disk 2 is not among the lines.
    machine.Press({Key::Down, Key::Enter});
    EXPECT_EQ(WaitForBoot(), "Disk 3");
}

TEST_F(PostBootMenuTest, DisabledEntriesComeLastAndCannotBeChosen) {
    EXPECT_LT(TopOf("SATA6G_5"), TopOf("Enter Setup"));
    EXPECT_LT(TopOf("Enter Setup"), TopOf("SATA6G_2"));
    EXPECT_LT(TopOf("SATA6G_2"), TopOf("SATA6G_4"));
    machine.Click("SATA6G_4");
    // The click on a disabled entry did nothing, and End stops at the last line that can be
    // chosen, "Enter Setup", above the disabled ones.
    machine.Press({Key::End, Key::Enter});
    ASSERT_TRUE(machine.WaitFor("BIOS Information"));
    EXPECT_TRUE(machine.images.started.empty());
}

TEST_F(PostBootMenuTest, EscapeBootsTheFirstEntry) {
    // The selection has moved to Disk 3, but Escape boots the first entry and not the selected
    // one.
    machine.Press({Key::Down, Key::Escape});
    EXPECT_EQ(WaitForBoot(), "Disk 1");
}

TEST_F(PostBootMenuTest, EnterSetupBootsNothing) {
    machine.Click("Enter Setup");
    ASSERT_TRUE(machine.WaitFor("BIOS Information"));
    EXPECT_TRUE(machine.images.started.empty());

    // The same menu opened from within setup skips the disabled entry too and can start a disk
    // from there.
    machine.Call(OpenBootMenuPage);
    machine.Press({Key::Down, Key::Enter});
    EXPECT_EQ(machine.Booted(), "Disk 3");
}

}  // namespace

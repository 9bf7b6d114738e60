// The simulation must catch misuse and keep its promises, or the tests that stand on it prove nothing.
#include "tests/sim/machine.h"

#include <gtest/gtest-spi.h>

#include "platform/runtime/pool.h"
#include "platform/runtime/print.h"
#include "platform/runtime/scoped_event.h"

namespace {

constexpr EFI_GUID kTestGuid = "5D0E6C1A-33B7-4F08-9A41-C27E8B95D6F0"_guid;

// Powers on without board or driver, so the tests call the firmware's services directly through
// gBS, gRT and gST.
class Simulation : public MachineTest {
protected:
    void SetUp() override { machine.PowerOn(Boot::FirmwareOnly); }
};

// Blocks in WaitForEvent until a key is there, then takes it. Inside Machine::Start this wait is
// where control goes back to the test; called with no key to come, it ends in an exception, as
// EndlessWaitsEndTheTest shows.
char16_t ReadKey() {
    size_t index = 0;
    EFI_INPUT_KEY key{};
    gBS->WaitForEvent(1, &gST->ConIn->WaitForKey, &index);
    gST->ConIn->ReadKeyStroke(gST->ConIn, &key);
    return key.UnicodeChar;
}

TEST_F(Simulation, MisuseFailsTheTest) {
    int notFromPool = 0;
    EXPECT_NONFATAL_FAILURE(gBS->FreePool(&notFromPool), "FreePool");
    EXPECT_NONFATAL_FAILURE(operator delete(PoolAlloc(8)), "came from AllocatePool");

    // The temporary ScopedEvent closes its event at the end of this statement, so what stays in
    // the constant is the handle of an event that is already closed.
    const EFI_EVENT closed = ScopedEvent(EVT_TIMER).Get();
    EXPECT_NONFATAL_FAILURE(gBS->CloseEvent(closed), "closed");

    // TPL_NOTIFY is 16, the level that the message below names. It stays raised to the end of the
    // test, so the three checks that follow all run at it.
    const ScopedTpl raised(TPL_NOTIFY);
    size_t size = 0;
    EXPECT_NONFATAL_FAILURE(gRT->GetVariable(u"Any", &kTestGuid, nullptr, &size, nullptr), "at TPL 16");
    // WaitForEvent is allowed at TPL_APPLICATION alone and reports the misuse by its status. The
    // variable size is just a place for the index here.
    EXPECT_EQ(gBS->WaitForEvent(1, &gST->ConIn->WaitForKey, &size), EFI_UNSUPPORTED);
    // TPL_CALLBACK is 8, below the current 16, and RaiseTPL must not lower the level.
    EXPECT_NONFATAL_FAILURE(gBS->RaiseTPL(TPL_CALLBACK), "RaiseTPL");
}

TEST_F(Simulation, NotificationsWaitForTheirLevelAndTimersFollowTheClock) {
    bool fired = false;
    const ScopedEvent timer(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_CALLBACK, SetFlagCallback, &fired);
    // The period is one second, so 999 ms must not fire it and one more millisecond must. The
    // exchange below clears the flag for the second period.
    gBS->SetTimer(timer.Get(), TimerPeriodic, kTimerUnitsPerSecond);
    machine.RunFor(999ms);
    EXPECT_FALSE(fired);
    machine.RunFor(1ms);
    EXPECT_TRUE(std::exchange(fired, false));
    {
        const ScopedTpl raised(TPL_CALLBACK);
        // Stall counts microseconds, so a full second passes and the timer is due again. Its
        // notification has the level TPL_CALLBACK, which is the current one, so it has to wait
        // until the scope ends and the level drops.
        gBS->Stall(1'000'000);
        EXPECT_FALSE(fired);
    }
    EXPECT_TRUE(fired);
}

TEST_F(Simulation, ModalCodeRunsInStepWithTheTest) {
    std::u16string typed;
    // The lambda holds references to locals of the test and goes on running in later calls, so
    // typed must outlive the loop. Start comes back at the first ReadKey, with the prompt already
    // on the screen.
    machine.Start([&] {
        gST->ConOut->OutputString(gST->ConOut, u"Name: ");
        while (typed.size() < 2) typed += ReadKey();
    });
    EXPECT_TRUE(machine.Shows("Name: "));
    machine.Type("a");
    EXPECT_FALSE(machine.Finished());
    // The modal loop has one of its two characters and still waits. Call runs other code from
    // within that wait and returns its result without ending the loop.
    EXPECT_EQ(machine.Call([] { return 7; }), 7);
    machine.Type("b");
    EXPECT_TRUE(machine.Finished());
    EXPECT_TRUE(typed == u"ab");
}

TEST_F(Simulation, EndlessWaitsEndTheTest) {
    // Nothing will press a key, so the wait has to throw instead of hanging the test run, both
    // when the test waits itself and when code inside Call does.
    EXPECT_THROW(ReadKey(), std::runtime_error);
    EXPECT_THROW(machine.Call(ReadKey), std::runtime_error);
}

TEST_F(Simulation, ResetKeepsOnlyWhatIsNonVolatile) {
    const uint8_t value = 1;
    gRT->SetVariable(u"Kept", &kTestGuid, kVariableNvBs, 1, &value);
    gRT->SetVariable(u"Lost", &kTestGuid, kVariableBs, 1, &value);
    // An existing variable can't be given other attributes. The refused call must also leave Kept
    // non-volatile, or the check after the reset would fail.
    EXPECT_EQ(gRT->SetVariable(u"Kept", &kTestGuid, kVariableBs, 1, &value), EFI_INVALID_PARAMETER);
    machine.handles.Install(kTestGuid, &value);
    // Forty characters are too long for the string's own buffer, so the text lies in a pool block.
    // After the reset the pool counts no bytes in use, yet the string must still be readable and
    // be destroyed without harm.
    const std::u16string fromTheDriver = Format(u"%040d", 1);

    // The reset cuts the lambda short, and Call returns with the next boot under way.
    machine.Call([] { gRT->ResetSystem(EfiResetWarm, EFI_SUCCESS, 0, nullptr); });
    EXPECT_EQ(machine.resetTypes, std::vector{EfiResetWarm});
    EXPECT_TRUE(machine.HasVariable(u"Kept"));
    EXPECT_FALSE(machine.HasVariable(u"Lost"));
    EXPECT_EQ(machine.handles.Find(kTestGuid), nullptr);
    EXPECT_EQ(machine.pool.BytesInUse(), 0u);
    EXPECT_EQ(fromTheDriver.back(), u'1');
}

TEST_F(Simulation, PoolCountsTheImagesHeapAndSeesSecrets) {
    // The watch is set before the text exists in the pool. Format then builds it at run time,
    // which puts it in one heap block, and the string gives that block back without wiping it.
    machine.pool.WatchFor(u"a rather long password");
    {
        const std::u16string secret = Format(u"a rather long %a", "password");
        EXPECT_EQ(machine.pool.BlocksInUse(), 1u);
        EXPECT_TRUE(machine.pool.SecretIsHeld());
    }
    EXPECT_EQ(machine.pool.BlocksInUse(), 0u);
    EXPECT_TRUE(machine.pool.SecretWasFreed());

    // One more allocation succeeds and the next fails. The first buffer is freed at the end of its
    // statement, so the limit counts allocations and not blocks held at the same time.
    machine.pool.FailAfter(1);
    EXPECT_TRUE(PoolBuffer::Allocate(1));
    EXPECT_FALSE(PoolBuffer::Allocate(1));
}

// A fuzzer maps its large blocks on their own: reaching past either end, or into one that was freed, still stops.
TEST_F(Simulation, AMappedBlockStopsReadsPastItsEndsAndAfterItIsFreed) {
    constexpr size_t kMapped = 64;
    machine.pool.MapBlocksLargerThan(kMapped);
    // The sizes are the first one above the limit (65), exactly one page, and three pages plus 5
    // bytes, so block ends both on and off a page boundary are tried.
    for (const size_t size : {size_t{kMapped + 1}, size_t{EFI_PAGE_SIZE}, size_t{3 * EFI_PAGE_SIZE + 5}}) {
        SCOPED_TRACE(size);
        // Volatile keeps the compiler from dropping writes whose values are not read.
        auto* block = static_cast<volatile uint8_t*>(PoolAlloc(size));
        ASSERT_NE(block, nullptr);
        block[0] = 1;
        block[size - 1] = 1;
        // The pool counts the bytes that were asked for, not the whole pages behind them.
        EXPECT_EQ(machine.pool.BytesInUse(), size);
        // EXPECT_DEATH runs its statement in a child process, so the block here survives for the
        // checks that follow.
        EXPECT_DEATH(block[size] = 0, "AddressSanitizer");
        EXPECT_DEATH(block[-1] = 0, "AddressSanitizer");
        PoolFree(const_cast<uint8_t*>(block));
        EXPECT_DEATH(block[0] = 0, "AddressSanitizer");
    }
}

TEST_F(Simulation, FilesCanBeWrittenAndBootedFrom) {
    auto* fileSystem = HandleProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(machine.Stick().partitionHandle);
    EFI_FILE_PROTOCOL *root = nullptr, *file = nullptr;
    ASSERT_EQ(fileSystem->OpenVolume(fileSystem, &root), EFI_SUCCESS);
    constexpr uint64_t kCreate = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE;
    // Create makes the file but not the folders on the way to it.
    EXPECT_EQ(root->Open(root, &file, u"missing\\os.efi", kCreate, 0), EFI_NOT_FOUND);
    ASSERT_EQ(root->Open(root, &file, u"os.efi", kCreate, 0), EFI_SUCCESS);
    const sim::Bytes program = machine.images.OperatingSystem("Stick");
    size_t size = program.size();
    EXPECT_EQ(file->Write(file, &size, program.data()), EFI_SUCCESS);

    // The power cycle drops the open file handles of the old boot, and what was written has to be
    // found on the stick afterwards. The path below is in capitals, so the lookup must also ignore
    // case.
    machine.PowerOn(Boot::FirmwareOnly);
    machine.Start([&] {
        EFI_HANDLE image = nullptr;
        const sim::Bytes path = machine.Stick().FilePath(u"\\OS.EFI");
        ASSERT_EQ(gBS->LoadImage(true, gImageHandle, sim::AsPath(path), nullptr, 0, &image), EFI_SUCCESS);
        gBS->StartImage(image, nullptr, nullptr);
    });
    EXPECT_EQ(machine.Booted(), "Stick");
}

// Derives from MachineTest because it chooses its own boots. Anything that the first boot left
// behind would show as another list of installed protocols or another number of bytes in use.
TEST_F(MachineTest, EveryBootStartsFromFreshImages) {
    machine.PowerOn(Boot::BoardOnly);
    const std::vector<EFI_GUID> installed = machine.handles.installed;
    const size_t bytes = machine.pool.BytesInUse();
    machine.PowerOn(Boot::BoardOnly);
    EXPECT_EQ(machine.handles.installed, installed);
    EXPECT_EQ(machine.pool.BytesInUse(), bytes);
}

}  // namespace

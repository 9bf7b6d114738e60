#include "engine/boot/boot_flow.h"

#include <algorithm>

#include "engine/boot/boot_flow_table.h"
#include "engine/boot/languages.h"
#include "engine/boot/options/bbs_table.h"
#include "engine/boot/options/boot_launch.h"
#include "engine/boot/options/legacy_groups.h"
#include "engine/boot/post/post_keys.h"
#include "engine/boot/post/post_screen.h"
#include "engine/boot/post/post_status.h"
#include "engine/boot/security/passwords.h"
#include "engine/core/driver_entry.h"
#include "engine/core/graphical_setup.h"
#include "engine/core/hii_strings.h"
#include "engine/core/hooks.h"
#include "engine/core/variable_cache.h"
#include "engine/textui/drawing.h"
#include "engine/textui/timer.h"
#include "engine/textui/title_strings.h"
#include "platform/runtime/hardware.h"
#include "platform/runtime/scoped_event.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/variable_indexes.h"
#include "resources/string_ids.h"

POST_STATE gPostState = POST_STATE_DRIVER_LOADED;
uint32_t gBootFlowRequest = BOOT_FLOW_NORMAL;
bool gEnterSetup = false;
bool gStayInSetup = false;
bool gSetupRunning = false;
bool gPostTextEnabled = true;
size_t gBootFlowNesting = 0;
uint16_t gStartPage = 0;

namespace {

constexpr uint16_t kDefaultTimeoutSeconds = 10;
constexpr uint16_t kLongestTimeoutSeconds = 6552;
// Time-outs are kept in tenths of a second.
constexpr uint16_t kWaitForever = 0xFFFF;
constexpr uint16_t kLongestWait = 0xFFFE;
constexpr uint64_t kTenthOfASecond = kTimerUnitsPerSecond / 10;

bool PlatformBoots() { return gBootFlowRequest == BOOT_FLOW_PLATFORM_BOOT; }

// Hands control back to the boot manager, which may call again.
EFI_STATUS ResetBootFlow(EFI_STATUS result) {
    gBootFlowRequest = BOOT_FLOW_NORMAL;
    WriteBootFlow(BOOT_FLOW_NORMAL);
    return result;
}

// The platform's own boot skips the POST wait, so a key that the keyboard controller already holds gets a second
// to come through.
void CatchEarlyKey() {
    constexpr uint16_t kKeyboardStatusPort = 0x64;
    constexpr uint8_t kOutputBufferFull = 0x01;
    constexpr uint16_t kPostCodePort = 0x80;
    constexpr size_t kOneSecond = 1'000'000;

    if (gEnterSetup || ReadBootFlow() != BOOT_FLOW_PLATFORM_BOOT) return;
    if ((IoRead8(kKeyboardStatusPort) & kOutputBufferFull) == 0) return;
    EFI_EVENT timer = nullptr;
    CreateTimer(&timer, RunPostKeyHook, nullptr, TimerPeriodic, kTenthOfASecond, TPL_CALLBACK);
    IoWrite8(kPostCodePort, IoRead8(kKeyboardStatusPort));
    gBS->Stall(kOneSecond);
    PollPostKeyHook();
    CloseTimer(&timer);
}

void FinishPost() {
    if (ReadVariableAs<uint8_t>(u"EnterYvUpdate", EnterYvUpdateGuid) == 1) gBootFlowRequest = BOOT_FLOW_FIRMWARE_UPDATE;
    CallHook(HOOK_BOOT_FLOW_START);
    InitPostScreen();
    if (gVariableCache.empty()) LoadVariableCache();
    StopPostKeyTimer();
    CatchEarlyKey();

    // Some boot managers call at a raised level, at which no key could be waited for.
    gBS->RaiseTPL(TPL_HIGH_LEVEL);
    gBS->RestoreTPL(TPL_APPLICATION);

    EnumerateBootOptions();
    InitLanguages();
    UpdateSetupTitleStrings();
    gPostState = POST_STATE_BOOT_FLOW;
}

uint16_t ReadPostTimeout() {
    const std::optional<std::vector<uint8_t>> stored = TryReadSetupVariable(kTimeoutVariable);
    uint16_t seconds = kDefaultTimeoutSeconds;
    if (stored && stored->size() >= sizeof(seconds)) {
        seconds = ByteReader(*stored).U16();
    } else if (stored) {
        // Only a time-out that is not there is made; one that could not be read is waited as the default and kept.
        WriteSetupVariable(kTimeoutVariable, BytesOf(seconds));
    }
    if (seconds == kWaitForever) return kWaitForever;
    return seconds > kLongestTimeoutSeconds ? kLongestWait : static_cast<uint16_t>(seconds * 10);
}

// Settles a request made during POST against the one that other firmware left in the variable. False when a key
// has called off the platform's own boot.
bool ReconcileRequest() {
    if (gBootFlowRequest == BOOT_FLOW_NORMAL && !gEnterSetup) return true;
    const uint32_t stored = ReadBootFlow();
    if (stored == BOOT_FLOW_PLATFORM_BOOT && (!PlatformBoots() || gEnterSetup)) return false;
    if (stored == BOOT_FLOW_NORMAL) {
        WriteBootFlow(gBootFlowRequest);
    } else {
        gBootFlowRequest = BOOT_FLOW_NORMAL;
    }
    return true;
}

void WaitForPostKeys(uint16_t tenths) {
    volatile bool timeIsUp = tenths == 0;
    EFI_EVENT timer = nullptr;
    if (tenths != 0 && tenths != kWaitForever) {
        const EFI_STATUS status = CreateTimer(&timer, SetFlagCallback, const_cast<bool*>(&timeIsUp), TimerRelative,
                                              tenths * kTenthOfASecond, TPL_CALLBACK);
        if (EFI_ERROR(status)) timeIsUp = true;
    }
    SignalProtocolEvent(PostKeyWaitStartEventGuid);
    while (!timeIsUp && !gEnterSetup && gBootFlowRequest == BOOT_FLOW_NORMAL) {
        PollPostKeyHook();
        CallHook(HOOK_POST_WAIT_LOOP);
    }
    SignalProtocolEvent(PostKeyWaitEndEventGuid);
    CloseTimer(&timer);
}

// Gives the user and other firmware their say. False when the boot manager has to start over with a full boot.
bool CollectRequests() {
    uint16_t timeout = ReadPostTimeout();
    PollPostKeyHook();
    if (!ReconcileRequest()) return false;
    SignalProtocolEvent(BootFlowStartEventGuid);
    CheckPostStatus();

    const EFI_STATUS verdict = DispatchBootFlow();
    if (verdict == EFI_UNSUPPORTED) {
        gStayInSetup = true;
        timeout = kWaitForever;
    } else if (verdict == EFI_NOT_STARTED) {
        timeout = 0;
    }

    if (!PlatformBoots()) {
        gBootFlowRequest = BOOT_FLOW_NORMAL;
    } else if (gAccessLevel == ACCESS_LEVEL_UNDECIDED && (GetPasswordsInstalled() & PASSWORD_INSTALLED_USER)) {
        return false;
    }

    WaitForPostKeys(timeout);
    if (!gStayInSetup && gBootFlowRequest != BOOT_FLOW_NORMAL) {
        WriteBootFlow(gBootFlowRequest);
        DispatchBootFlow();
    }
    return true;
}

// EFI_UNSUPPORTED when setup was not asked for or the user may not enter it.
EFI_STATUS RunSetupIfAsked() {
    if (gAccessLevel == ACCESS_LEVEL_USER) gEnterSetup = false;
    if (!gEnterSetup) return EFI_UNSUPPORTED;

    gPostTextEnabled = false;
    gSetupRunning = true;
    if (gPostState != POST_STATE_BOOT_MENU) gPostState = POST_STATE_SETUP_ENTERED;
    if (gST->ConIn) gST->ConIn->Reset(gST->ConIn, false);
    const EFI_STATUS status = SendFormGui();
    RestoreDeletedOptions();
    SignalProtocolEvent(SetupExitedEventGuid);
    gSetupRunning = false;
    gPostTextEnabled = true;
    return status;
}

// Leaves the key in the queue.
void ShowAndWaitForKey(EFI_STRING_ID message) {
    if (gST->ConOut) {
        SwitchConsoleToText();
        gST->ConOut->OutputString(gST->ConOut, MarkGlyphWidths(SetupText(message)).c_str());
    }
    size_t index = 0;
    if (gST->ConIn) gBS->WaitForEvent(1, &gST->ConIn->WaitForKey, &index);
}

[[noreturn]] void StayInSetup() {
    while (true) {
        gEnterSetup = true;
        if (!EFI_ERROR(RunSetupIfAsked())) continue;
        ShowAndWaitForKey(STR_SETUP_UNAVAILABLE);
        if (gST->ConIn) gST->ConIn->Reset(gST->ConIn, false);
    }
}

// Deletes the variable first, so that an option that hangs the machine is not tried again.
std::optional<uint16_t> TakeBootNext() {
    const PoolBuffer stored = ReadVariable(u"BootNext", EFI_GLOBAL_VARIABLE);
    if (stored.size() != sizeof(uint16_t)) return std::nullopt;
    DeleteVariable(u"BootNext", EFI_GLOBAL_VARIABLE);
    return ByteReader(stored.Bytes()).U16();
}

bool IsActiveOption(uint16_t number) {
    const BOOT_OPTION_ENTRY* option = FindBootOption(number);
    return option && option->IsActive();
}

std::vector<uint16_t> LeadingActiveOptions() {
    // An order that could not be read boots nothing from it, and is left as it is.
    std::vector<uint16_t> order =
        ReadVariableAsArray<uint16_t>(u"BootOrder", EFI_GLOBAL_VARIABLE).value_or(std::vector<uint16_t>());
    order.erase(std::ranges::find_if_not(order, IsActiveOption), order.end());
    return order;
}

bool IsWorthTrying(uint16_t number) {
    if (!IsActiveOption(number)) return false;
    const BOOT_OPTION_ENTRY& option = *FindBootOption(number);
    if (!option.IsLegacy()) return true;
    const auto group = LEGACY_DEV_ORDER_GROUP::Read(ReadSetupVariable(kLegacyOrderVariable), option.groupOffset);
    return group && !group->devices.empty() && LEGACY_DEV_ORDER_GROUP::IsEnabled(group->devices.front());
}

// Setup and booting, in turns, until something boots for good.
class BootLoop {
public:
    // Returns only when the platform does the booting.
    EFI_STATUS Run() {
        while (true) {
            if (gStayInSetup) StayInSetup();
            if (gEnterSetup) result_ = RunSetupIfAsked();
            if (ReadSetupVariable(kPasswordVariable).size() < sizeof(SETUP_PASSWORD_RECORD) ||
                !AreAllStoredAtDefinedSize()) {
                CleanupSetupEngine(UpgradeStoredVariables());
            }
            gPostState = POST_STATE_BOOTING;
            CallHook(HOOK_PROCEED_TO_BOOT);

            const Outcome outcome = Boot();
            if (outcome == Outcome::kBackToPlatform) return ResetBootFlow(result_);
            if (outcome == Outcome::kNothingBooted) FallBackToSetup();
        }
    }

private:
    enum class Outcome { kBackToPlatform, kSetupAskedFor, kNothingBooted };

    Outcome Boot() {
        if (const std::optional<uint16_t> next = TakeBootNext()) {
            if (PlatformBoots()) return Outcome::kBackToPlatform;
            LaunchBootOption(*next);
        }
        const std::vector<uint16_t> order = LeadingActiveOptions();
        return order.empty() ? WaitWithoutOptions() : BootInOrder(order);
    }

    Outcome BootInOrder(std::span<const uint16_t> order) {
        do {
            for (size_t position = 0; position < order.size(); ++position) {
                if (!IsWorthTrying(order[position])) continue;
                result_ = LaunchBootOption(order[position], order.subspan(position));
                if (std::exchange(anyLaunchReturned_, true)) continue;
                SignalProtocolEvent(FirstBootReturnedEventGuid);
                if (PlatformBoots()) return Outcome::kBackToPlatform;
            }
            result_ = BootFlowFallback();
            if (result_ != EFI_NOT_STARTED) return Outcome::kNothingBooted;
            PollPostKeyHook();
        } while (!gEnterSetup);
        return Outcome::kSetupAskedFor;
    }

    Outcome WaitWithoutOptions() {
        result_ = BootFlowFallback();
        while (result_ == EFI_NOT_STARTED) {
            ShowAndWaitForKey(STR_NO_BOOT_OPTION);
            PollPostKeyHook();
            if (gEnterSetup) return Outcome::kSetupAskedFor;
            result_ = BootFlowFallback();
            gBootFlowRequest = BOOT_FLOW_NORMAL;
        }
        return Outcome::kNothingBooted;
    }

    // The user's access level never leads to setup: the legacy BIOS gets a try instead. Without one the user is
    // told and a key starts over, so that the machine does not look frozen.
    static void FallBackToSetup() {
        if (gAccessLevel != ACCESS_LEVEL_USER) {
            gEnterSetup = true;
        } else if (EFI_LEGACY_BIOS_PROTOCOL* bios = LocateLegacyBios()) {
            bios->LegacyBoot(bios, nullptr, 0, nullptr);
        } else {
            ShowAndWaitForKey(STR_NO_BOOT_OPTION);
            PollPostKeyHook();
            gBootFlowRequest = BOOT_FLOW_NORMAL;
            if (gST->ConIn) gST->ConIn->Reset(gST->ConIn, false);
        }
    }

    EFI_STATUS result_ = EFI_NOT_STARTED;
    bool anyLaunchReturned_ = false;
};

EFI_STATUS RunNestedBootFlow() {
    gEnterSetup = true;
    return RunSetupIfAsked();
}

EFI_STATUS RunOuterBootFlow() {
    FinishPost();
    return CollectRequests() ? BootLoop().Run() : ResetBootFlow(EFI_UNSUPPORTED);
}

}  // namespace

uint32_t ReadBootFlow() { return ReadVariableAs<uint32_t>(u"BootFlow", BootFlowGuid).value_or(BOOT_FLOW_NORMAL); }

EFI_STATUS WriteBootFlow(uint32_t value) { return WriteVariableAs(u"BootFlow", BootFlowGuid, kVariableBs, value); }

EFI_STATUS RunBootFlow() {
    const EFI_STATUS status = ++gBootFlowNesting > 1 ? RunNestedBootFlow() : RunOuterBootFlow();
    --gBootFlowNesting;
    return status;
}

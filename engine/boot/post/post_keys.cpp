#include "engine/boot/post/post_keys.h"

#include <array>
#include <utility>
#include <vector>

#include "engine/boot/boot_flow.h"
#include "engine/boot/boot_flow_table.h"
#include "engine/boot/boot_ui_services.h"
#include "engine/boot/options/boot_launch.h"
#include "engine/boot/post/post_screen.h"
#include "engine/boot/security/hdd_security.h"
#include "engine/core/hii_strings.h"
#include "engine/core/hooks.h"
#include "engine/textui/hot_keys.h"
#include "engine/textui/input.h"
#include "engine/textui/post_messages.h"
#include "engine/textui/screen_buffer.h"
#include "engine/textui/timer.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/load_option.h"
#include "platform/runtime/print.h"
#include "platform/runtime/services.h"
#include "platform/runtime/variables.h"
#include "resources/string_ids.h"

EFI_EVENT gPendingPostTimer = nullptr;

namespace {

constexpr POPUP_HOT_KEY kSetupKeys[] = {{SCAN_DELETE, 0, 0}, {SCAN_F2, 0, 0}, {SCAN_NULL, u'.', 0}};
constexpr POPUP_HOT_KEY kBootMenuKey = {SCAN_F8, 0, 0};
constexpr uint64_t kPostKeyPeriod = kTimerUnitsPerSecond / 2;

// A board lists a function here to give a key a meaning of its own: it claims the key by returning the handler
// that the boot flow is to run.
using PlatformKeyCallback = BootFlowHandler (*)(const KEY_RECORD& key);
constexpr std::array<PlatformKeyCallback, 0> kPlatformKeyCallbacks{};

struct HOT_KEY_ENTRY {
    POPUP_HOT_KEY key;
    uint16_t option;
};

std::vector<HOT_KEY_ENTRY> gHotKeys;
std::optional<uint16_t> gHotKeyBootOption;
bool gBootMenuMessageShown = false;
EFI_EVENT gPostKeyTimer = nullptr;

// A Key#### variable names its modifiers without a side.
uint32_t ShiftStateOf(uint32_t keyData) {
    constexpr uint32_t kFirstModifierBit = 1u << 8;
    constexpr uint32_t kModifiers[] = {
        EFI_LEFT_SHIFT_PRESSED | EFI_RIGHT_SHIFT_PRESSED,
        EFI_LEFT_CONTROL_PRESSED | EFI_RIGHT_CONTROL_PRESSED,
        EFI_LEFT_ALT_PRESSED | EFI_RIGHT_ALT_PRESSED,
        EFI_LEFT_LOGO_PRESSED | EFI_RIGHT_LOGO_PRESSED,
        EFI_MENU_KEY_PRESSED,
        EFI_SYS_REQ_PRESSED,
    };
    uint32_t state = EFI_SHIFT_STATE_VALID;
    for (size_t i = 0; i < std::size(kModifiers); ++i) {
        if (keyData & (kFirstModifierBit << i)) state |= kModifiers[i];
    }
    return state;
}

// False only where memory is short for the table.
bool AddHotKey(const std::u16string& name) {
    constexpr uint32_t kKeyCountShift = 30;
    const PoolBuffer stored = ReadVariable(name.c_str(), EFI_GLOBAL_VARIABLE);
    ByteReader in(stored.Bytes());
    const uint32_t keyData = in.U32();
    const uint32_t optionCrc = in.U32();
    HOT_KEY_ENTRY entry{.key = {0, 0, ShiftStateOf(keyData)}, .option = in.U16()};
    for (uint32_t count = keyData >> kKeyCountShift; count > 0; --count) {
        entry.key.scanCode |= in.U16();
        entry.key.character |= in.U16();
    }
    if (in.Overran()) return true;

    // The number may have passed to another option since the key was assigned.
    const std::optional<std::u16string> optionName = LoadOptionVariableName(u"Boot", entry.option);
    if (!optionName) return true;
    const PoolBuffer option = ReadVariable(optionName->c_str(), EFI_GLOBAL_VARIABLE);
    if (option.empty() || optionCrc == 0 || Crc32(option.data(), option.size()) != optionCrc) return true;
    return TryAppend(gHotKeys, entry);
}

bool CheckSetupKeys(const KEY_RECORD& key) {
    for (const POPUP_HOT_KEY& setupKey : kSetupKeys) {
        if (!HotKeyMatches(key, setupKey)) continue;
        gEnterSetup = true;
        return true;
    }
    return false;
}

bool CheckBootMenuKey(const KEY_RECORD& key) {
    if (!HotKeyMatches(key, kBootMenuKey)) return false;
    if (!std::exchange(gBootMenuMessageShown, true)) PrintPostText(SetupText(STR_ENTERING_BOOT_MENU).c_str());
    gBootFlowRequest = BOOT_FLOW_BOOT_MENU;
    return true;
}

bool CheckBootOptionKeys(const KEY_RECORD& key) {
    for (const HOT_KEY_ENTRY& entry : gHotKeys) {
        if (!HotKeyMatches(key, entry.key)) continue;
        gHotKeyBootOption = entry.option;
        gBootFlowRequest = BOOT_FLOW_HOT_KEY;
        return true;
    }
    return false;
}

bool CheckPlatformHotKeys(const KEY_RECORD& key) {
    for (const PlatformKeyCallback callback : kPlatformKeyCallbacks) {
        const BootFlowHandler handler = callback(key);
        if (!handler) continue;
        SetPlatformKeyHandler(handler);
        gBootFlowRequest = BOOT_FLOW_PLATFORM_KEY;
        return true;
    }
    return false;
}

void HandlePostKey(const KEY_RECORD& key) {
    if (CheckSetupKeys(key) || CheckBootMenuKey(key) || CheckBootOptionKeys(key) || CheckPlatformHotKeys(key)) return;
    if (key.character == CHAR_TAB && key.scanCode == SCAN_NULL && gQuietBoot) {
        DismissLogo();
        CallHook(HOOK_LOGO_DISMISSED);
        DrawPostLogo();
    }
}

EFI_STATUS PollPostKeys(bool* enterSetup, uint32_t* bootFlowRequest) {
    PollPostKeyHook();
    if (enterSetup) *enterSetup = gEnterSetup;
    if (bootFlowRequest) *bootFlowRequest = gBootFlowRequest;
    return gEnterSetup || gBootFlowRequest != BOOT_FLOW_NORMAL ? EFI_SUCCESS : EFI_NOT_READY;
}

PostKeyInterfaceProtocol gPostKeyInterface = {PollPostKeys, StopPostKeyTimer, FreezeHddSecurity};
EFI_HANDLE gPostKeyHandle = nullptr;

}  // namespace

void InitPostDefaults() {
    gPostMessageArea = {.right = kBasicScreenColumns, .bottom = kBasicScreenRows};
    UpdateOsIndications();
}

EFI_STATUS UpdateOsIndications() {
    const EFI_STATUS status = WriteVariableAs(u"OsIndicationsSupported", EFI_GLOBAL_VARIABLE, kVariableBsRt,
                                              EFI_OS_INDICATIONS_BOOT_TO_FW_UI);
    if (EFI_ERROR(status)) return status;

    uint32_t attributes = 0;
    PoolBuffer indications = ReadVariable(u"OsIndications", EFI_GLOBAL_VARIABLE, &attributes);
    if (indications.empty())
        return WriteVariableAs(u"OsIndications", EFI_GLOBAL_VARIABLE, kVariableNvBsRt, uint64_t{0});
    if ((indications[0] & EFI_OS_INDICATIONS_BOOT_TO_FW_UI) == 0) return EFI_SUCCESS;

    WriteBootFlow(BOOT_FLOW_FIRMWARE_UI);
    indications[0] &= ~EFI_OS_INDICATIONS_BOOT_TO_FW_UI;
    return WriteVariable(u"OsIndications", EFI_GLOBAL_VARIABLE, attributes, indications.Bytes());
}

void CheckPostHotKeys(void*, size_t) {
    if (!gST->ConIn || gEnterSetup || gBootFlowRequest != BOOT_FLOW_NORMAL) return;
    // People hold the setup key down; its repeats must not reach whatever comes next, and the reader drops them.
    for (KEY_RECORD key{}; !EFI_ERROR(ReadKeyWithTimeout(&key, /*timeout=*/0));) HandlePostKey(key);
}

void PollPostKeyHook() { RunPostKeyHook(nullptr, nullptr); }

void StartPostKeyTimer() {
    if (gPostKeyTimer) return;
    if (!EFI_ERROR(CreateTimer(&gPostKeyTimer, RunPostKeyHook, nullptr, TimerPeriodic, kPostKeyPeriod, TPL_CALLBACK))) {
        gBS->SignalEvent(gPostKeyTimer);
    }
}

void StopPostKeyTimer() { CloseTimer(&gPostKeyTimer); }

void CancelPostTimer() { CloseTimer(&gPendingPostTimer); }

void InstallPostKeyInterface() { InstallProtocol(&gPostKeyInterface, &gPostKeyHandle); }

void RemovePostKeyInterface() {
    if (gPostKeyHandle == nullptr) return;
    gBS->UninstallProtocolInterface(gPostKeyHandle, &PostKeyInterfaceProtocol::kGuid, &gPostKeyInterface);
    gPostKeyHandle = nullptr;
}

EFI_STATUS LoadHotKeys() {
    gHotKeys.clear();
    // Without the list this boot has no hot keys; the keys themselves stay stored.
    const std::optional<std::vector<LoadOptionVariable>> keys = ListLoadOptions(u"Key");
    if (!keys) return EFI_NOT_READY;
    for (const LoadOptionVariable& key : *keys) {
        if (!AddHotKey(key.name)) return EFI_OUT_OF_RESOURCES;
    }
    return EFI_SUCCESS;
}

void BuildHotKeyTable() {
    uint32_t attributes = kVariableBsRt;
    const auto support = ReadVariableAs<uint32_t>(u"BootOptionSupport", EFI_GLOBAL_VARIABLE, &attributes);
    WriteVariableAs(u"BootOptionSupport", EFI_GLOBAL_VARIABLE, support ? attributes : kVariableBsRt,
                    support.value_or(0) | EFI_BOOT_OPTION_SUPPORT_KEY);
    LoadHotKeys();
}

EFI_STATUS BootHotKeyOption(const BOOT_FLOW_ENTRY&) {
    return gHotKeyBootOption ? LaunchBootOption(*gHotKeyBootOption) : EFI_NOT_FOUND;
}

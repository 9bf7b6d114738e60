#include "engine/core/hooks.h"

#include <array>
#include <span>

#include "engine/boot/options/boot_menu.h"
#include "engine/boot/options/drive_names.h"
#include "engine/boot/page_visibility.h"
#include "engine/boot/platform/platform_hooks.h"
#include "engine/boot/post/graphics_mode.h"
#include "engine/boot/post/logo.h"
#include "engine/boot/post/post_keys.h"
#include "engine/boot/security/hdd_security.h"
#include "engine/boot/security/passwords.h"
#include "engine/boot/security/secure_boot_state.h"
#include "engine/boot/setup_services.h"
#include "engine/textui/browser/date_time_methods.h"

namespace {

constexpr size_t kMaxHandlers = 6;

// The handlers run in this order.
template <typename Handler>
struct HookGroup {
    HOOK_ID id;
    std::array<Handler, kMaxHandlers> handlers;
};

uint64_t ReturnZero(void*) { return 0; }

// The hook table, in one part for each form of handler.
constexpr HookGroup<HookHandler> kPlainHooks[] = {
    {HOOK_DRAW_POST_SCREEN,
     {ShowPostLogoAndPrompt, ClearPostTextArea, ApplyPendingReset, DrawPostImageFile, SignalConsoleInReady,
      DrawPostImage4K}},
    {HOOK_ENTER_SETUP, {CheckSetupPassword, NameHardDriveBootOptions, NotifyOsLoaderPathProtocol}},
    {HOOK_PROCEED_TO_BOOT, {}},
    {HOOK_DRIVER_INIT, {InitPostDefaults, InstallPostKeyInterface}},
    {HOOK_BOOT_FLOW_START, {}},
    {HOOK_BEFORE_LEGACY_BOOT, {SelectGraphicsModeFromEdid, ClearLegacyRegion}},
    {HOOK_AFTER_LEGACY_BOOT, {DeleteLastBoot, RetryLegacyBoot}},
    {HOOK_BEFORE_EFI_BOOT,
     {CancelPostTimer, SelectGraphicsModeFromEdid, CopyAcpiSmbiosToLegacyRegion, NotifyBootPlatformOp,
      LaunchOsLoaderPath}},
    {HOOK_AFTER_EFI_BOOT, {NotifyBootReturnPlatformOp}},
    {HOOK_AFTER_SAVE, {CountSetupUpdates}},
    {HOOK_AFTER_LOAD_DEFAULTS, {MirrorSecureBootState, ApplyTpmPcrSetting}},
    {HOOK_POST_WAIT_LOOP, {}},
    {HOOK_INPUT_REJECTED, {}},
    {HOOK_AFTER_RESTORE_USER_DEFAULTS, {}},
    {HOOK_AFTER_DEFAULTS_INIT, {}},
    {HOOK_AFTER_LOAD_PREVIOUS, {MirrorSecureBootState}},
    {HOOK_VALUE_CHANGED, {}},
    {HOOK_SHOW_BOOT_POPUP, {BootPopupMenu}},
    {HOOK_BOOT_POPUP_SELECTION, {BootPopupChoice}},
    {HOOK_BEFORE_RESET, {ClearCmosFlagOnReset, DisableSataSettingsPreservation}},
    {HOOK_BEFORE_BOOT_OVERRIDE, {}},
    {HOOK_AFTER_POST_SCREEN, {}},
    {HOOK_SETUP_START, {ApplyPageVisibilityTable, InstallDateTimeMethods}},
    {HOOK_AFTER_LOGO, {SignalConsoleInReady}},
    {HOOK_LOGO_DISMISSED, {}},
    {HOOK_SETUP_READY, {CheckCsmPolicy, InstallSetupServices}},
    {HOOK_RESERVED_27, {}},
};

constexpr HookGroup<HookHandlerWithContext> kContextHooks[] = {
    {HOOK_RESERVED_10, {ReturnZero}},
    {HOOK_RESERVED_11, {ReturnZero}},
    {HOOK_RESERVED_12, {ReturnZero}},
    {HOOK_RESERVED_13, {ReturnZero}},
};

constexpr HookGroup<HookHandlerWithArgs> kArgumentHooks[] = {
    {HOOK_POST_KEY_CHECK, {CheckPostHotKeys, NotifyPlatformPostPoll}},
    // Passwords are stored as salted hashes, which no handler here could make.
    {HOOK_ENCODE_PASSWORD, {}},
    {HOOK_LOAD_DEFAULTS, {ForwardLoadDefaults}},
    {HOOK_RESERVED_24, {}},
};

constexpr std::array kPasswordCheckHandlers{CheckUserPasswordRequest, WatchHddSecurity};
constexpr std::array kKeyMapHandlers{MapKeyToAction};
constexpr std::array kMouseMapHandlers{MapMouseToAction};
constexpr std::array kColorSchemeHandlers{GetColorScheme};

// The id's handlers, or the fallback when the table lacks the id. Unused places are null.
template <typename Handler, size_t Size>
std::array<Handler, kMaxHandlers> FindHookGroup(const HookGroup<Handler> (&table)[Size], HOOK_ID id, Handler fallback) {
    for (const HookGroup<Handler>& group : table) {
        if (group.id == id) return group.handlers;
    }
    return {fallback};
}

template <typename Handlers, typename Argument>
auto LastResultOf(const Handlers& handlers, const Argument& argument) {
    decltype(handlers.front()(argument)) result{};
    for (const auto handler : handlers) {
        if (handler != nullptr) result = handler(argument);
    }
    return result;
}

}  // namespace

void CallHook(HOOK_ID id, HookHandler fallback) {
    for (const HookHandler handler : FindHookGroup(kPlainHooks, id, fallback)) {
        if (handler != nullptr) handler();
    }
}

uint64_t CallHookWithContext(HOOK_ID id, HookHandlerWithContext fallback, void* context) {
    return LastResultOf(FindHookGroup(kContextHooks, id, fallback), context);
}

void CallHookWithArgs(HOOK_ID id, HookHandlerWithArgs fallback, void* pointer, size_t number) {
    for (const HookHandlerWithArgs handler : FindHookGroup(kArgumentHooks, id, fallback)) {
        if (handler != nullptr) handler(pointer, number);
    }
}

bool CallPasswordCheckHook() {
    bool asked = false;
    for (const auto handler : kPasswordCheckHandlers) asked |= handler();
    return asked;
}

KEY_ACTION CallKeyMapHook(const KEY_RECORD& key) { return LastResultOf(kKeyMapHandlers, key); }

KEY_ACTION CallMouseMapHook(const MOUSE_EVENT* event) { return LastResultOf(kMouseMapHandlers, event); }

EFI_STATUS CallColorSchemeHook(COLOR_SCHEME* colors) { return LastResultOf(kColorSchemeHandlers, colors); }

void RunPostKeyHook(EFI_EVENT event, void* context) {
    CallHookWithArgs(HOOK_POST_KEY_CHECK, CheckPostHotKeys, event, reinterpret_cast<size_t>(context));
}

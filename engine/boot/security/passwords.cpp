#include "engine/boot/security/passwords.h"

#include <algorithm>

#include "engine/boot/boot_ui_services.h"
#include "engine/boot/security/password_hash.h"
#include "engine/boot/security/password_prompt.h"
#include "engine/core/callbacks.h"
#include "engine/core/defaults.h"
#include "engine/core/hii_strings.h"
#include "engine/core/hooks.h"
#include "engine/core/questions.h"
#include "engine/core/setup_data.h"
#include "engine/core/support.h"
#include "engine/core/variable_cache.h"
#include "engine/textui/drawing.h"
#include "engine/textui/screen_buffer.h"
#include "engine/textui/text_conversion.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/boot_hooks.h"
#include "platform/uefi/private/setup_ui_override.h"
#include "platform/uefi/private/variable_indexes.h"
#include "platform/uefi/protocols/status_code.h"
#include "resources/string_ids.h"

ACCESS_LEVEL gAccessLevel = ACCESS_LEVEL_UNDECIDED;

namespace {

using TypedPassword = PasswordEntry<kSetupPasswordLength>;
using StoredPassword = SETUP_PASSWORD_RECORD::Password;

constexpr size_t kTries = 3;
constexpr uint32_t kPromptStartedCode = 0x03051006;
constexpr uint32_t kAllTriesFailedCode = 0x03051001;

bool IsSet(const StoredPassword& password) { return password != StoredPassword{}; }

bool Matches(const TypedPassword& typed, const StoredPassword& stored) {
    return PasswordHashMatches(std::u16string_view(typed.data()), stored);
}

ACCESS_LEVEL LevelGrantedBy(const TypedPassword& typed) {
    const std::optional<SETUP_PASSWORD_RECORD> record = ReadPasswordRecord();
    if (!record) return ACCESS_LEVEL_UNDECIDED;
    if (Matches(typed, record->adminPassword)) return ACCESS_LEVEL_ADMIN;
    if (!Matches(typed, record->userPassword)) return ACCESS_LEVEL_UNDECIDED;
    return IsSet(record->adminPassword) ? ACCESS_LEVEL_USER : ACCESS_LEVEL_ADMIN;
}

ACCESS_LEVEL AskUntilAccepted(size_t tries, TextPosition field) {
    while (tries > 0) {
        TypedPassword typed;
        if (ReadPasswordText(typed, field) == EFI_ABORTED) continue;
        if (const ACCESS_LEVEL level = LevelGrantedBy(typed); level != ACCESS_LEVEL_UNDECIDED) return level;
        --tries;
        ShowPasswordMessage(kSetupPasswordLength, STR_INVALID_PASSWORD, field,
                            tries > 0 ? AfterMessage::kWaitForEnter : AfterMessage::kGoOn);
    }
    return ACCESS_LEVEL_UNDECIDED;
}

// The machine takes no further password after the last wrong one; without this line the user would type on.
void ShowHaltNotice(TextPosition field) {
    // Below the box, whose bottom edge is two rows under the field, with a blank row between.
    constexpr size_t kRowsBelowField = 4;
    const size_t row = std::min(field.row + kRowsBelowField, ScreenRows() - 1);
    DrawStringAligned(0, ScreenColumns(), row, JUSTIFY_CENTER, SetupText(STR_SYSTEM_HALTED), kHighlightAttribute);
    AddDirtyRow(row);
    FlushScreen();
}

ACCESS_LEVEL TextPasswordPrompt(size_t tries) {
    SignalProtocolEvent(PasswordPromptStartEventGuid);
    ReportStatusCode(EFI_PROGRESS_CODE, kPromptStartedCode);
    SettleKeysBeforePrompt();
    const std::unique_ptr<SCREEN_BUFFER> screen = SaveScreen();

    const size_t width = WidthForMessage(STR_INVALID_PASSWORD, kSetupPasswordLength);
    const TextPosition field = DrawPasswordBox(STR_ENTER_PASSWORD, width);
    const ACCESS_LEVEL level = AskUntilAccepted(tries, field);
    if (level == ACCESS_LEVEL_UNDECIDED) {
        SignalProtocolEvent(PasswordRejectedEventGuid);
        ReportStatusCode(EFI_ERROR_CODE | EFI_ERROR_MAJOR, kAllTriesFailedCode);
        ShowHaltNotice(field);
    } else {
        ClearTextScreen();
        FlushScreen();
        SetSystemAccess(level);
        SignalProtocolEvent(level == ACCESS_LEVEL_ADMIN ? AdminPasswordAcceptedEventGuid
                                                        : UserPasswordAcceptedEventGuid);
    }
    SignalProtocolEvent(PasswordPromptEndEventGuid);
    if (screen) {
        ActiveScreen().characters = screen->characters;
        ActiveScreen().attributes = screen->attributes;
    }
    return level;
}

// Keys are still read, so that the keyboard's reset combination keeps working.
[[noreturn]] void HaltUntilReset() {
    while (true) {
        EFI_SIMPLE_TEXT_INPUT_PROTOCOL* input = gST->ConIn;
        if (!input) continue;
        size_t index = 0;
        EFI_INPUT_KEY key{};
        gBS->WaitForEvent(1, &input->WaitForKey, &index);
        input->ReadKeyStroke(input, &key);
    }
}

void DemandPassword(uint32_t occasion) {
    size_t tries = kTries;
    const SetupUiOverrideProtocol* provider = LocateSetupUiOverride();
    gAccessLevel =
        provider ? ACCESS_LEVEL{provider->PromptPassword(occasion, &tries, nullptr)} : TextPasswordPrompt(tries);
    if (gAccessLevel == ACCESS_LEVEL_UNDECIDED) HaltUntilReset();
}

EFI_STATUS WidenStoredRecord() {
    if (const EFI_STATUS status = BuildSetupData(); EFI_ERROR(status)) return status;
    CallFormCallbacks(ENGINE_ACTION_FORM_OPEN);
    if (const EFI_STATUS status = InitDefaultsCaches(); EFI_ERROR(status)) return status;
    if (const EFI_STATUS status = LoadVariableCache(&gOptimizedDefaults); EFI_ERROR(status)) return status;
    CallFormCallbacks(ENGINE_ACTION_RETRIEVE);
    StoreAtDefinedSize();
    if (ReadSetupVariable(kPasswordVariable).size() >= sizeof(SETUP_PASSWORD_RECORD)) return EFI_SUCCESS;

    std::vector<uint8_t> record = GetCachedVariable(kPasswordVariable);
    record.resize(sizeof(SETUP_PASSWORD_RECORD));
    WriteSetupVariable(kPasswordVariable, record);
    for (VariableCache* defaults : {&gFailSafeDefaults, &gOptimizedDefaults}) {
        if (kPasswordVariable < defaults->size()) RefreshCacheEntry((*defaults)[kPasswordVariable], kPasswordVariable);
    }
    return EFI_SUCCESS;
}

// A password that cannot be recovered could never have been typed: keeping it would only lock the owner out.
bool RehashOldPassword(std::span<uint8_t> field) {
    std::optional<std::u16string> text = RecoverOldPassword(field);
    PoolBuffer hashed = HashPassword(text ? *text : std::u16string(), field.size());
    if (text) FreeStringSecure(*text);
    if (!hashed) return false;
    std::ranges::copy(hashed.Bytes(), field.begin());
    WipeMemory(hashed.data(), hashed.size());
    return true;
}

}  // namespace

EFI_STATUS SecurePasswordRecord() {
    uint32_t attributes = 0;
    PoolBuffer record = ReadVariable(kPasswordRecordName, ZELVKTSetupGuid, &attributes);
    if (!record || attributes == kPasswordRecordAttributes) return EFI_SUCCESS;
    PoolBuffer old = PoolBuffer::Copy(record.Bytes());
    if (old.size() != record.size()) return EFI_OUT_OF_RESOURCES;

    for (const size_t offset :
         {offsetof(SETUP_PASSWORD_RECORD, userPassword), offsetof(SETUP_PASSWORD_RECORD, adminPassword)}) {
        if (offset + sizeof(StoredPassword) > record.size()) continue;
        if (!RehashOldPassword(record.Bytes().subspan(offset, sizeof(StoredPassword)))) {
            WipeMemory(record.data(), record.size());
            return EFI_OUT_OF_RESOURCES;
        }
    }
    // A variable keeps its attributes until it is deleted; should the new one not take, the old one comes back.
    EFI_STATUS status = DeleteVariable(kPasswordRecordName, ZELVKTSetupGuid);
    if (!EFI_ERROR(status))
        status = WriteVariable(kPasswordRecordName, ZELVKTSetupGuid, kPasswordRecordAttributes, record.Bytes());
    if (EFI_ERROR(status)) WriteVariable(kPasswordRecordName, ZELVKTSetupGuid, attributes, old.Bytes());
    WipeMemory(record.data(), record.size());
    WipeMemory(old.data(), old.size());
    if (!EFI_ERROR(status)) ForgetPasswordsInUserDefaults();
    return status;
}

std::optional<SETUP_PASSWORD_RECORD> ReadPasswordRecord() {
    std::vector<uint8_t> value = GetCachedVariable(kPasswordVariable);
    if (value.size() != sizeof(SETUP_PASSWORD_RECORD)) value = ReadSetupVariable(kPasswordVariable);
    if (value.size() != sizeof(SETUP_PASSWORD_RECORD)) return std::nullopt;
    return ByteReader(value).Read<SETUP_PASSWORD_RECORD>();
}

std::optional<uint8_t> ReadStoredQuietBoot() {
    const auto record = ReadVariableAs<SETUP_PASSWORD_RECORD>(kPasswordRecordName, ZELVKTSetupGuid);
    return record ? std::optional(record->quietBoot) : std::nullopt;
}

uint32_t GetPasswordsInstalled() {
    const SETUP_PASSWORD_RECORD record = ReadPasswordRecord().value_or(SETUP_PASSWORD_RECORD{});
    uint32_t installed = 0;
    if (IsSet(record.userPassword)) installed |= PASSWORD_INSTALLED_USER;
    if (IsSet(record.adminPassword)) installed |= PASSWORD_INSTALLED_ADMIN;
    return installed;
}

PoolBuffer EncodePassword(const char16_t* text, size_t size) { return HashPassword(text, size); }

bool PasswordControlHasValue(const CONTROL_INFO* control) {
    char16_t first = 0;
    ReadQuestionValue(control->variableIndex, GetVarStoreOffset(*control), sizeof(first), &first);
    return first != 0;
}

EFI_STATUS UpgradeStoredVariables() {
    const EFI_STATUS status = WidenStoredRecord();
    FreeNvramSnapshot();
    return status;
}

EFI_STATUS SetSystemAccess(ACCESS_LEVEL level) {
    gAccessLevel = level;
    if (level == ACCESS_LEVEL_UNDECIDED) return EFI_SUCCESS;
    return WriteVariableAs(u"SystemAccess", SystemAccessGuid, kVariableBs, uint8_t{level == ACCESS_LEVEL_USER});
}

bool PromptPasswordAtPost() {
    if (gAccessLevel != ACCESS_LEVEL_UNDECIDED || (GetPasswordsInstalled() & PASSWORD_INSTALLED_USER) == 0)
        return false;
    DemandPassword(PASSWORD_PROMPT_AT_POST);
    return true;
}

bool CheckUserPasswordRequest() {
    const auto* platform = LocateProtocol<HookPlatformProtocol>();
    const bool waived = platform && platform->waiveUserPassword != 0 && platform->forceUserPassword != 1 &&
                        ReadVariableAs<uint8_t>(u"CheckUserPSW", CheckUserPswGuid).value_or(0) == 0;
    return !waived && PromptPasswordAtPost();
}

void CheckSetupPassword() {
    if (gAccessLevel != ACCESS_LEVEL_UNDECIDED) return;
    if (GetPasswordsInstalled() & PASSWORD_INSTALLED_ADMIN) {
        DemandPassword(PASSWORD_PROMPT_AT_SETUP);
    } else {
        SetSystemAccess(ACCESS_LEVEL_ADMIN);
    }
}

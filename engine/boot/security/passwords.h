// The user and administrator passwords and the access level that they grant.
#pragma once

#include <optional>

#include "platform/runtime/pool.h"
#include "platform/uefi/private/password_record.h"

struct CONTROL_INFO;

enum ACCESS_LEVEL : uint32_t {
    ACCESS_LEVEL_UNDECIDED = 0,
    ACCESS_LEVEL_USER = 1,
    ACCESS_LEVEL_ADMIN = 2,
};

// Bits of GetPasswordsInstalled.
enum : uint32_t {
    PASSWORD_INSTALLED_USER = 1,
    PASSWORD_INSTALLED_ADMIN = 2,
};

extern ACCESS_LEVEL gAccessLevel;

// From the working cache when it has the record, else from storage. Nothing for a record of the wrong size.
std::optional<SETUP_PASSWORD_RECORD> ReadPasswordRecord();
// The quiet-boot byte as stored, whatever setup has edited; nothing when the variable cannot be read.
std::optional<uint8_t> ReadStoredQuietBoot();
uint32_t GetPasswordsInstalled();

// The `size` bytes to store for that text in the password record: salted and hashed, or all zero for an empty text.
// Empty when the memory cannot be had.
PoolBuffer EncodePassword(const char16_t* text, size_t size);
bool PasswordControlHasValue(const CONTROL_INFO* control);

// Takes over a record that earlier versions kept within the operating system's reach: its passwords are hashed and
// it is stored anew with boot-service access only.
EFI_STATUS SecurePasswordRecord();

// Widens a stored record that lacks the quiet-boot byte, and stores each setup variable that was cut short or
// lengthened at its defined size over the defaults. It builds the setup tables, which the caller frees.
EFI_STATUS UpgradeStoredVariables();

EFI_STATUS SetSystemAccess(ACCESS_LEVEL level);

// Default and first handler of HOOK_CHECK_POST_PASSWORD. True when a password was asked for; after three wrong
// entries they do not return.
bool PromptPasswordAtPost();
bool CheckUserPasswordRequest();
// Handler of HOOK_ENTER_SETUP.
void CheckSetupPassword();

// The variables that hold the setup passwords, the quiet-boot choice and the access level.
#pragma once

#include <array>

#include "platform/uefi/uefi.h"

inline constexpr EFI_GUID ZELVKTSetupGuid = "C811FA38-42C8-4579-A9BB-60E94EDDFB34"_guid;
inline constexpr char16_t kPasswordRecordName[] = u"ZELVKTSetup";
// Out of the operating system's reach.
inline constexpr uint32_t kPasswordRecordAttributes = EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS;

constexpr size_t kSetupPasswordLength = 20;

enum : uint8_t {
    QUIET_BOOT_OFF = 0,
    QUIET_BOOT_ON = 1,
    QUIET_BOOT_NATIVE = 2,  // The monitor's own mode, a scaled logo and the boot graphics table.
};

struct SETUP_PASSWORD_RECORD {
    // A salt and a one-way hash of the text; all zero when the password is not set.
    using Password = std::array<uint8_t, kSetupPasswordLength * sizeof(char16_t)>;

    Password userPassword;
    Password adminPassword;
    uint8_t quietBoot;
};
static_assert(offsetof(SETUP_PASSWORD_RECORD, adminPassword) == 40 && sizeof(SETUP_PASSWORD_RECORD) == 81);

// The start of the record, which no kind of defaults may replace.
constexpr size_t kPasswordBytes = offsetof(SETUP_PASSWORD_RECORD, quietBoot);

// "SystemAccess", one byte: 1 for the user, 0 for the administrator.
inline constexpr EFI_GUID SystemAccessGuid = "E770BB69-BCB4-4D04-9E97-23FF9456FEAC"_guid;
// "CheckUserPSW", one byte: when set, the power-on password is asked whatever the platform says.
inline constexpr EFI_GUID CheckUserPswGuid = "EF08280A-BC68-491B-AB3B-592562DAE583"_guid;

inline constexpr EFI_GUID PasswordPromptStartEventGuid = "073E7E01-2611-4E85-B896-A3B6767CBA00"_guid;
inline constexpr EFI_GUID PasswordPromptEndEventGuid = "B9B038B0-E2B6-4AAB-9435-4165ECFED032"_guid;
inline constexpr EFI_GUID UserPasswordAcceptedEventGuid = "AB1404CA-4801-4208-98BF-30D521DAD4D3"_guid;
inline constexpr EFI_GUID AdminPasswordAcceptedEventGuid = "541D5A75-95EE-43C7-9E5D-2394DC486249"_guid;
inline constexpr EFI_GUID PasswordRejectedEventGuid = "D69240C0-DD40-4F2D-9863-4848DA6E615F"_guid;

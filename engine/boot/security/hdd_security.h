// Drives with ATA security: unlocking them during POST, their setup page, and freezing them before a boot.
#pragma once

#include <array>
#include <string_view>

#include "platform/uefi/private/hdd_security.h"

struct CONTROL_INFO;

// Handler of HOOK_CHECK_POST_PASSWORD; always false.
bool WatchHddSecurity();
void FreezeHddSecurity();

uint16_t EnumerateHddSecurityDrives();
HDD_SECURITY_DRIVE* GetHddSecurityDrive(size_t index);

// EFI_SUCCESS or EFI_ACCESS_DENIED.
EFI_STATUS UnlockHddPassword(std::u16string_view text, HDD_SECURITY_DRIVE& drive, bool user);
// An empty text removes the password.
bool SetHddPassword(size_t driveIndex, std::u16string_view text, bool user);

// Makes the drive the page's current one and fills in its state.
void HddSecurityGetState(HDD_SECURITY_PAGE_DATA* page, size_t driveIndex);
// The same for the current drive and the cached variable.
void HddSecurityPageRefresh();
// The same for the stored variable; returns the drive's display name, 0 when there is no such drive.
EFI_STRING_ID SaveHddSecurityState(size_t driveIndex);

// EFI_SUCCESS when the question's password is in use on the current drive and, with `verify`, equals the text.
EFI_STATUS HddPasswordValidate(const CONTROL_INFO* question, const char16_t* text, bool verify);
// EFI_UNSUPPORTED when the question is not one of the drive page's; EFI_ACCESS_DENIED when the drive refuses.
EFI_STATUS HddPasswordSet(const CONTROL_INFO* question, const char16_t* text);

// The setup variables whose place in the variable list is fixed.
#pragma once

#include <cstdint>

#include "platform/uefi/uefi.h"

inline constexpr uint32_t kTpmVariable = 0;  // Also the index of every control without storage.
inline constexpr uint32_t kLanguageVariable = 1;
inline constexpr uint32_t kTimeoutVariable = 2;
inline constexpr uint32_t kUserDefaultsVariable = 3;
inline constexpr uint32_t kAddInFormsVariable = 4;
inline constexpr uint32_t kPasswordVariable = 5;
inline constexpr uint32_t kHddSecurityVariable = 6;
inline constexpr uint32_t kBootOrderVariable = 7;
inline constexpr uint32_t kLegacyOrderVariable = 8;
inline constexpr uint32_t kDeleteBootOptionVariable = 9;
inline constexpr uint32_t kAddBootOptionVariable = 10;
inline constexpr uint32_t kBootOptionCountVariable = 11;
inline constexpr uint32_t kBootMenuCountVariable = 12;
inline constexpr uint32_t kLegacyGroupCountVariable = 13;
inline constexpr uint32_t kLanguageCodesVariable = 14;
inline constexpr uint32_t kLegacyGroupVariable = 15;
inline constexpr uint32_t kDynamicPageCountVariable = 18;
inline constexpr uint32_t kDriverOptionCountVariable = 22;
inline constexpr uint32_t kDriverOrderVariable = 23;
inline constexpr uint32_t kAddDriverOptionVariable = 24;
inline constexpr uint32_t kDeleteDriverOptionVariable = 25;

// The varstore that tells the platform, after a save, that settings changed.
inline constexpr uint32_t kChangeFlagVarStoreId = 0xF017;

// "StdDefaults" and "MfgDefaults".
inline constexpr EFI_GUID DefaultsVariableGuid = "4599D26F-1A11-49B8-B91F-858745CFF824"_guid;
// "DynamicPageCount".
inline constexpr EFI_GUID DynamicPageGuid = "B63BF800-F267-4F55-9217-E97FB3B69846"_guid;
// The graphical setup's own variables, and "FTMActiveFlag", which chooses the update server.
inline constexpr EFI_GUID GuiVariableGuid = "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"_guid;

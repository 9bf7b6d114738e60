// The board's form set and the forms in it that the setup driver knows by id.
#pragma once

#include <cstdint>

#include "platform/uefi/uefi.h"

inline constexpr EFI_GUID SetupFormSetGuid = "7B59104A-C00D-4158-87FF-F04D6396A915"_guid;
inline constexpr uint16_t kSetupFormSetClass = 1;

// The first form, which only links to the tabs.
inline constexpr uint16_t kFormRoot = 10001;

// The tabs.
inline constexpr uint16_t kFormFavourites = 10003;
inline constexpr uint16_t kFormMain = 10004;
inline constexpr uint16_t kFormTuning = 10009;
inline constexpr uint16_t kFormAdvanced = 10010;
inline constexpr uint16_t kFormMonitor = 10013;
inline constexpr uint16_t kFormBoot = 10015;
inline constexpr uint16_t kFormTools = 10017;
inline constexpr uint16_t kFormExit = 10018;

// Never built as a page.
inline constexpr uint16_t kFormUnlisted = 10005;
// Always hidden: it holds the questions that only conditions and defaults need.
inline constexpr uint16_t kFormInternal = 10019;
// Like the tuning tab, it shows live values beside its timing and voltage questions.
inline constexpr uint16_t kFormMemoryTimings = 10400;
// Its statements are laid out as a table of memory module data.
inline constexpr uint16_t kFormModuleInformation = 10082;
// They hold some of the default favourites.
inline constexpr uint16_t kFormProcessor = 10037;
inline constexpr uint16_t kFormBootConfiguration = 10089;

// Forms that manage lists and passwords: they stay out of the change summary, the settings file and the tree map.
inline constexpr uint16_t kFormLegacyOrder = 10022;
inline constexpr uint16_t kFormDeleteBootOption = 10023;
inline constexpr uint16_t kFormDeleteDriverOption = 10024;
inline constexpr uint16_t kFormDriveSecurity = 10025;
inline constexpr uint16_t kFormDriverHealth = 10038;
inline constexpr uint16_t kFormControllerHealth = 10081;
inline constexpr uint16_t kFormKeyDatabases = 10258;

inline constexpr uint16_t kFormsWithoutSummary[] = {
    kFormUnlisted,     kFormLegacyOrder,      kFormDeleteBootOption,  kFormDeleteDriverOption, kFormDriveSecurity,
    kFormDriverHealth, kFormControllerHealth, kFormModuleInformation, kFormKeyDatabases,       10274};
// The settings file leaves these out as well.
inline constexpr uint16_t kFormsWithoutSettingsText[] = {10026, 10027, 10491};
// The tree map lists the links to these forms, but not their questions.
inline constexpr uint16_t kFormsWithoutTreeEntries[] = {kFormUnlisted,
                                                        kFormLegacyOrder,
                                                        kFormDeleteBootOption,
                                                        kFormDeleteDriverOption,
                                                        kFormDriveSecurity,
                                                        kFormDriverHealth,
                                                        kFormControllerHealth,
                                                        10027,
                                                        10028,
                                                        kFormKeyDatabases};

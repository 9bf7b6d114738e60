// The "Setup" variable: the settings that both the board and the setup driver act on.
//
// The form compiler reads the layout and the constants from this file, so keep to plain fields and literal values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/uefi/uefi.h"

inline constexpr EFI_GUID SetupVariableGuid = "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"_guid;

// SETUP_DATA::fastBootDevices: which devices a fast boot starts.
inline constexpr uint8_t kFastBootDiskOnly = 0;
inline constexpr uint8_t kFastBootDiskAndInput = 1;
inline constexpr uint8_t kFastBootAllDevices = 2;

// SETUP_DATA::sataMode
inline constexpr uint8_t kSataModeAhci = 0;
inline constexpr uint8_t kSataModeRaid = 1;

// SETUP_DATA::postNotice: the one notice that makes the boot flow consult the POST status.
inline constexpr uint8_t kPostNoticeNeedsAnswer = 11;

// SETUP_DATA::csmRequest and csmMode. Only the request can be automatic; a save resolves it.
inline constexpr uint8_t kCsmAuto = 0;
inline constexpr uint8_t kCsmEnabled = 1;
inline constexpr uint8_t kCsmDisabled = 2;

// SETUP_DATA::bootFilter
inline constexpr uint8_t kBootFilterAll = 0;
inline constexpr uint8_t kBootFilterLegacy = 1;
inline constexpr uint8_t kBootFilterUefi = 2;

// Which option ROM the network, storage and other PCI devices run while the CSM is on.
inline constexpr uint8_t kRomPolicyNone = 0;
inline constexpr uint8_t kRomPolicyLegacy = 5;
inline constexpr uint8_t kRomPolicyUefi = 6;

// SETUP_DATA::videoRomPolicy
inline constexpr uint8_t kVideoPolicyUefi = 1;
inline constexpr uint8_t kVideoPolicyLegacy = 2;

// SETUP_DATA::tuningMode
inline constexpr uint8_t kTuningPowerSaving = 0;
inline constexpr uint8_t kTuningNormal = 1;
inline constexpr uint8_t kTuningOptimal = 2;
inline constexpr uint8_t kTuningCustomized = 3;

struct SETUP_DATA {
    static constexpr EFI_GUID kGuid = SetupVariableGuid;
    static constexpr char16_t kName[] = u"Setup";

    uint8_t reserved0[4];
    uint8_t fastBoot;
    uint8_t fastBootDevices;
    uint8_t reserved6[7];
    uint8_t firmwareTpm;  // Its keys do not survive an update, so the flash utility warns first.
    uint8_t reserved14[4];
    uint8_t tpmAbsent;
    uint8_t reserved19[21];
    uint8_t tpmSupport;
    uint8_t reserved41[208];
    uint8_t sataMode;
    uint8_t reserved250[112];
    uint8_t postNotice;
    uint8_t postNoticePending;
    uint8_t reserved364[36];
    uint8_t clearLegacyRegion;  // 1: wipe the table copies in the legacy region before a legacy boot.
    uint8_t reserved401[30];
    uint8_t csmRequest;
    uint8_t csmMode;
    uint8_t reserved433[4];
    uint8_t bootFilter;
    uint8_t networkRomPolicy;
    uint8_t storageRomPolicy;
    uint8_t videoRomPolicy;
    uint8_t otherRomPolicy;
    uint8_t reserved442[3];
    uint8_t startInEasyMode;
    uint8_t tuningMode;
    uint8_t slideInDisabled;
    uint8_t reserved448;
};

static_assert(sizeof(SETUP_DATA) == 449);
static_assert(offsetof(SETUP_DATA, fastBoot) == 4);
static_assert(offsetof(SETUP_DATA, fastBootDevices) == 5);
static_assert(offsetof(SETUP_DATA, firmwareTpm) == 13);
static_assert(offsetof(SETUP_DATA, tpmAbsent) == 18);
static_assert(offsetof(SETUP_DATA, tpmSupport) == 40);
static_assert(offsetof(SETUP_DATA, sataMode) == 249);
static_assert(offsetof(SETUP_DATA, postNotice) == 362);
static_assert(offsetof(SETUP_DATA, postNoticePending) == 363);
static_assert(offsetof(SETUP_DATA, clearLegacyRegion) == 400);
static_assert(offsetof(SETUP_DATA, csmRequest) == 431);
static_assert(offsetof(SETUP_DATA, csmMode) == 432);
static_assert(offsetof(SETUP_DATA, bootFilter) == 437);
static_assert(offsetof(SETUP_DATA, networkRomPolicy) == 438);
static_assert(offsetof(SETUP_DATA, storageRomPolicy) == 439);
static_assert(offsetof(SETUP_DATA, videoRomPolicy) == 440);
static_assert(offsetof(SETUP_DATA, otherRomPolicy) == 441);
static_assert(offsetof(SETUP_DATA, startInEasyMode) == 445);
static_assert(offsetof(SETUP_DATA, tuningMode) == 446);
static_assert(offsetof(SETUP_DATA, slideInDisabled) == 447);

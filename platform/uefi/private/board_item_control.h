// The "SIBoardItemControl" variable: the switches with which a board turns parts of the user interface on and off.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/uefi/uefi.h"

inline constexpr EFI_GUID SIBoardItemControlGuid = "0024FD50-3BC1-436C-BDDD-2C92515C1285"_guid;

struct BOARD_ITEM_CONTROL {
    static constexpr EFI_GUID kGuid = SIBoardItemControlGuid;
    static constexpr char16_t kName[] = u"SIBoardItemControl";

    uint8_t reserved0;
    uint8_t bootMenuHotKey;  // F8 opens the boot menu from the easy mode.
    uint8_t reserved2[5];
    uint8_t showPostHint;
    uint8_t reserved8;
    uint8_t hideLogo;
    uint8_t reserved10[11];
    uint8_t offerHddMasterPassword;
    uint8_t reserved22[2];
    uint8_t internetUpdate;
    uint8_t reserved25[4];
};

static_assert(sizeof(BOARD_ITEM_CONTROL) == 29);
static_assert(offsetof(BOARD_ITEM_CONTROL, bootMenuHotKey) == 1);
static_assert(offsetof(BOARD_ITEM_CONTROL, showPostHint) == 7);
static_assert(offsetof(BOARD_ITEM_CONTROL, hideLogo) == 9);
static_assert(offsetof(BOARD_ITEM_CONTROL, offerHddMasterPassword) == 21);
static_assert(offsetof(BOARD_ITEM_CONTROL, internetUpdate) == 24);

// The overclocking variable. The setup driver knows only the two switches that its tuning modes set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/uefi/uefi.h"

struct TUNING_SETTINGS {
    static constexpr EFI_GUID kGuid = "C05FBA7D-7A92-49E0-BCEE-233B14DCA803"_guid;
    static constexpr char16_t kName[] = u"VARSTORE_OCMR_SETTINGS_NAME";

    uint8_t reserved0[8];
    uint8_t performanceBoost;
    uint8_t reserved9[4];
    uint8_t powerSaving;
};

static_assert(offsetof(TUNING_SETTINGS, performanceBoost) == 8);
static_assert(offsetof(TUNING_SETTINGS, powerSaving) == 13);

// Gives the TPM page the state of the device that is really there, after defaults were loaded over it.
#include "engine/boot/security/secure_boot_state.h"
#include "engine/boot/setup_services.h"
#include "engine/core/variable_cache.h"
#include "platform/runtime/hardware.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/security_services.h"
#include "platform/uefi/private/setup_variable.h"
#include "platform/uefi/private/variable_indexes.h"

namespace {

// The places in the TPM page's variable.
enum : size_t {
    kEnable = 9,
    kOperation = 10,
    kEnabled = 11,
    kActive = 12,
    kOwned = 14,
    kError = 15,
    kHardware = 16,
    kSupport = 17,
    kDeviceAbsent = 18,
    kSuppress = 19,
    kDeviceType = 20,
    kInterfaceType = 25,
    kActiveBanks = 28,
    kSupportedBanks = 33,
};

// SHA-1, SHA-256, SHA-384, SHA-512 and SM3.
constexpr size_t kBankCount = 5;
constexpr size_t kSm3Bank = 4;

bool IsTpmMissing() {
    constexpr uint64_t kAccessRegister = 0xFED40000;
    return MmioRead8(kAccessRegister) == 0xFF;
}

void Put(size_t offset, uint8_t value) { WriteQuestionValue(kTpmVariable, offset, sizeof(value), &value); }

}  // namespace

void ApplyTpmPcrSetting() {
    const auto* setup = FindCachedSettings<SETUP_DATA>();
    const auto* tpm = LocateProtocol<TpmSetupProtocol>();
    if (!setup || !tpm) return;

    Put(kDeviceAbsent, setup->tpmSupport != 0 && IsTpmMissing());
    Put(kDeviceType, tpm->deviceType);
    Put(kSupport, tpm->support);
    Put(kEnable, tpm->enable);
    Put(kHardware, tpm->hardware);
    Put(kOperation, tpm->operation);
    Put(kEnabled, tpm->enabled);
    Put(kActive, tpm->active);
    Put(kOwned, tpm->owned);
    Put(kError, tpm->error);
    Put(kSuppress, tpm->suppress);
    Put(kInterfaceType, tpm->interfaceType);

    // The page's options have the banks' own bits as values, except for whether SM3 is supported.
    const uint8_t activeBanks = ReadVariableAs<uint8_t>(u"PCRBitmap", PcrBitmapGuid).value_or(0);
    for (size_t bank = 0; bank < kBankCount; ++bank) {
        const uint8_t supported = tpm->supportedBanks & (1 << bank);
        Put(kActiveBanks + bank, activeBanks & (1 << bank));
        Put(kSupportedBanks + bank, bank == kSm3Bank ? supported != 0 : supported);
    }
}

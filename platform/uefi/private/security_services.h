// What the platform's TPM and secure-boot drivers offer to the setup pages.
#pragma once

#include "platform/uefi/uefi.h"

// "PCRBitmap": starts with the active PCR banks, as a TCG2 hash-algorithm bitmap.
inline constexpr EFI_GUID PcrBitmapGuid = "70FFF0FF-A543-45B9-8BE3-1BDB90412080"_guid;

// The TPM driver's defaults for its page.
struct TpmSetupProtocol {
    static constexpr EFI_GUID kGuid = "BB6CBEFF-E072-40D2-A6EB-BAB75BDE87E7"_guid;

    uint8_t reserved0[3];
    uint8_t support;
    uint8_t enable;
    uint8_t reserved5[3];
    uint8_t hardware;
    uint8_t operation;
    uint8_t enabled;
    uint8_t active;
    uint8_t owned;
    uint8_t error;
    uint8_t suppress;
    uint8_t reserved15[4];
    uint8_t deviceType;
    uint8_t reserved20[3];
    uint8_t interfaceType;
    uint32_t supportedBanks;
};
static_assert(offsetof(TpmSetupProtocol, deviceType) == 19 && offsetof(TpmSetupProtocol, supportedBanks) == 24);

inline constexpr EFI_GUID EFI_HASH_ALGORITHM_SHA256_GUID = "51AA59DE-FDF2-4EA3-BC63-875FB7842EE9"_guid;

struct SignatureServicesProtocol {
    static constexpr EFI_GUID kGuid = "5F87BA17-957D-433D-9E15-C0E7C8798899"_guid;

    void* reserved[2];
    EFI_STATUS (*Hash)(const EFI_GUID* algorithm, const uint8_t* data, size_t size, uint8_t* digest);
};

// The bytes of "SecureVarPresent", one for each key database.
enum : uint8_t {
    SECURE_KEY_ABSENT = 0,
    SECURE_KEY_PRESENT = 1,
    SECURE_KEY_FACTORY = 2,
    SECURE_KEY_FACTORY_AND_MORE = 3,
    SECURE_KEY_TEST_CERTIFICATE = 4,
};

// Of "SecureVarPresent", and of "SecureBootSetup", whose first byte is 1 while secure boot is on.
inline constexpr EFI_GUID SecureBootSetupGuid = "7B59104A-C00D-4158-87FF-F04D6396A915"_guid;

// ATA security as the platform offers it for each drive, and the variable behind the drive-password page.
#pragma once

#include "platform/uefi/uefi.h"

constexpr size_t kHddPasswordLength = 32;

// A board's record of a drive's passwords: "DriveLock" and eight hexadecimal digits that tell the drives apart.
inline constexpr char16_t kDriveLockRecordPrefix[] = u"DriveLock";
inline constexpr EFI_GUID DriveLockGuid = "E19A6C35-42D7-4B80-A5F3-0C7D9B26E841"_guid;

// The drive's ATA security status word.
enum : uint16_t {
    HDD_STATUS_SUPPORTED = 0x01,
    HDD_STATUS_ENABLED = 0x02,
    HDD_STATUS_LOCKED = 0x04,
    HDD_STATUS_FROZEN = 0x08,
    HDD_STATUS_COUNT_EXPIRED = 0x10,
};

enum : uint32_t {
    HDD_FLAG_MASTER_PASSWORD = 1u << 16,
    HDD_FLAG_USER_PASSWORD = 1u << 17,
};

enum : uint16_t {
    HDD_CONTROL_USER = 0,
    HDD_CONTROL_MASTER = 1,
};

enum : uint32_t {
    HDD_BUS_SATA = 0,
    HDD_BUS_IDE = 1,
    HDD_BUS_AHCI = 2,
};

// The bus drivers' own device records, as far as they lead to the model name.
struct HDD_DEVICE_NAME {
    const char* language;
    const char16_t* text;
};
struct HDD_SATA_DEVICE {
    uint8_t busData[0x2A0];
    const HDD_DEVICE_NAME* name;
};
struct HDD_IDE_DEVICE {
    uint8_t busData[0x228];
    const HDD_DEVICE_NAME* name;
};
struct HDD_AHCI_PORT {
    uint8_t busData[0x178];
    const HDD_DEVICE_NAME* name;
};
struct HDD_AHCI_DEVICE {
    uint8_t busData[0x28];
    const HDD_AHCI_PORT* port;
};

// Passwords are zero-padded byte strings in 33 bytes.
struct HddSecurityProtocol {
    static constexpr EFI_GUID kGuid = "F4F63529-281E-4040-A313-C1D6766384BE"_guid;

    EFI_STATUS (*ReturnSecurityStatus)(HddSecurityProtocol* self, uint16_t* status);
    EFI_STATUS (*SetPassword)(HddSecurityProtocol* self, uint16_t control, const uint8_t* password, uint16_t revision);
    EFI_STATUS (*UnlockPassword)(HddSecurityProtocol* self, uint16_t control, const uint8_t* password);
    EFI_STATUS (*DisablePassword)(HddSecurityProtocol* self, uint16_t control, const uint8_t* password);
    EFI_STATUS (*FreezeLock)(HddSecurityProtocol* self);
    void* reserved;
    EFI_STATUS (*ReturnPasswordFlags)(HddSecurityProtocol* self, uint32_t* flags);
    const void* busDevice;  // The record that goes with busType.
    uint32_t busType;
    // Filled in by the setup driver: the addresses of its drive count and of its pointer to the drive records.
    uint16_t* driveCount;
    struct HDD_SECURITY_DRIVE** driveRecords;
};
static_assert(offsetof(HddSecurityProtocol, ReturnPasswordFlags) == 48);
static_assert(offsetof(HddSecurityProtocol, driveRecords) == 80);

// The setup driver's record of one drive, which the providers may read through driveRecords. It holds the password
// that last unlocked the drive, which the drive wants again to drop it; the setup driver wipes it before it lets a
// record go.
struct HDD_SECURITY_DRIVE {
    HddSecurityProtocol* provider;
    EFI_HII_HANDLE hiiHandle;  // Holds the two names.
    EFI_STRING_ID modelName;
    EFI_STRING_ID displayName;
    uint8_t locked;
    uint8_t unlockedWithMaster;
    uint8_t prompted;
    uint8_t password[kHddPasswordLength + 1];
    EFI_HANDLE device;
};
static_assert(offsetof(HDD_SECURITY_DRIVE, modelName) == 16);
static_assert(offsetof(HDD_SECURITY_DRIVE, locked) == 20);
static_assert(offsetof(HDD_SECURITY_DRIVE, password) == 23);
static_assert(offsetof(HDD_SECURITY_DRIVE, device) == 56);
static_assert(sizeof(HDD_SECURITY_DRIVE) == 64);

// Markers without an interface. The platform installs the first when a drive's provider is ready; the setup driver
// answers with the second on the same handle, and with the third once for each batch.
struct HddSecurityReadyProtocol {
    static constexpr EFI_GUID kGuid = "AD77AE29-4C20-4FDD-8504-8176619B676A"_guid;
};
struct HddPasswordVerifiedProtocol {
    static constexpr EFI_GUID kGuid = "1FD29BE6-70D0-42A4-A6E7-E5D10E6AC376"_guid;
};
struct HddSecurityNotifyProtocol {
    static constexpr EFI_GUID kGuid = "6DE538E4-E391-4881-806C-C8F966FBEE35"_guid;
};

inline constexpr EFI_GUID HddPasswordPromptStartEventGuid = "8E8D584A-6E32-44BF-B96E-1D2707C4EB5C"_guid;
inline constexpr EFI_GUID HddPasswordPromptEndEventGuid = "E22AF903-FD6F-4D22-94CE-F849C614C345"_guid;

// "IDESecDev".
inline constexpr EFI_GUID IdeSecDevGuid = "3DD0DE67-02D7-4129-914A-9F377CC34B0D"_guid;

struct HDD_SECURITY_PAGE_DATA {
    uint16_t driveCount;
    uint16_t supported;
    uint16_t enabled;
    uint16_t locked;
    uint16_t frozen;
    uint16_t userPasswordSet;
    uint16_t masterPasswordSet;
    uint16_t masterPasswordEditable;
    uint16_t masterPasswordShown;
    char16_t userPassword[kHddPasswordLength];
    char16_t masterPassword[kHddPasswordLength];
};
static_assert(sizeof(HDD_SECURITY_PAGE_DATA) == 146 && offsetof(HDD_SECURITY_PAGE_DATA, userPassword) == 18);

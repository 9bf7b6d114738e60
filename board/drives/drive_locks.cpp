#include "board/drives/drive_locks.h"

#include <algorithm>

#include "platform/runtime/device_path.h"
#include "platform/runtime/print.h"
#include "platform/runtime/sha256.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/hdd_security.h"
#include "platform/uefi/protocols/block_io.h"
#include "platform/uefi/protocols/disk_info.h"

namespace {

constexpr size_t kUnlockAttempts = 5;

// The answer to IDENTIFY DEVICE. Its texts have the bytes of each word swapped.
struct Identity {
    uint8_t general[20];
    std::array<uint8_t, 20> serial;
    uint8_t firmware[14];
    uint8_t model[40];
    uint8_t rest[418];
};
static_assert(sizeof(Identity) == 512);

// An all-zero digest: that password is not set.
struct StoredPasswords {
    Sha256Digest user;
    Sha256Digest master;

    Sha256Digest& operator[](uint16_t control) { return control == HDD_CONTROL_MASTER ? master : user; }
};

bool IsSet(const Sha256Digest& digest) { return digest != Sha256Digest{}; }

class DriveLock : public HddSecurityProtocol {
public:
    DriveLock(EFI_HANDLE disk, EFI_BLOCK_IO_PROTOCOL& blockIo, const Identity& identity)
        : HddSecurityProtocol{.ReturnSecurityStatus = Call<&DriveLock::Status>,
                              .SetPassword = Call<&DriveLock::Set>,
                              .UnlockPassword = Call<&DriveLock::Unlock>,
                              .DisablePassword = Call<&DriveLock::Disable>,
                              .FreezeLock = Call<&DriveLock::Freeze>,
                              .ReturnPasswordFlags = Call<&DriveLock::Flags>,
                              .busDevice = &device_,
                              .busType = HDD_BUS_SATA},
          disk_(disk),
          blockIo_(blockIo),
          serial_(identity.serial),
          variable_(Format(u"%s%08X", kDriveLockRecordPrefix, Crc32(serial_.data(), serial_.size()))),
          // A record that the operating system could have written is deleted by the read and locks nothing.
          passwords_(ReadVariableAs<StoredPasswords>(variable_.c_str(), DriveLockGuid).value_or(StoredPasswords{})),
          locked_(IsSet(passwords_.user)) {
        for (size_t i = 0; i < std::size(identity.model); ++i) model_[i] = identity.model[i ^ 1];
    }

    // Not before the user has been asked: until then the boot manager must find the disk, or it drops its option.
    static void CutOffIfLocked(EFI_EVENT, void* context) {
        DriveLock& lock = *static_cast<DriveLock*>(context);
        void* marker = nullptr;
        const bool wasAsked = !EFI_ERROR(gBS->HandleProtocol(lock.disk_, &HddPasswordVerifiedProtocol::kGuid, &marker));
        if (!wasAsked || !lock.locked_ || lock.openBlockIo_) return;
        gBS->DisconnectController(lock.disk_, nullptr, nullptr);
        lock.openBlockIo_ = lock.blockIo_;
        lock.blockIo_.ReadBlocks = [](auto...) { return EFI_DEVICE_ERROR; };
        lock.blockIo_.WriteBlocks = [](auto...) { return EFI_DEVICE_ERROR; };
    }

private:
    // A function, not a lambda, so that the cast is checked once the class is complete.
    template <auto kMethod, typename... Arguments>
    static EFI_STATUS Call(HddSecurityProtocol* self, Arguments... arguments) {
        return (static_cast<DriveLock*>(self)->*kMethod)(arguments...);
    }

    EFI_STATUS Status(uint16_t* status) {
        *status = HDD_STATUS_SUPPORTED;
        if (IsSet(passwords_.user)) *status |= HDD_STATUS_ENABLED;
        if (locked_) *status |= HDD_STATUS_LOCKED;
        if (frozen_) *status |= HDD_STATUS_FROZEN;
        if (attemptsLeft_ == 0) *status |= HDD_STATUS_COUNT_EXPIRED;
        return EFI_SUCCESS;
    }

    EFI_STATUS Flags(uint32_t* flags) {
        *flags = 0;
        if (IsSet(passwords_.user)) *flags |= HDD_FLAG_USER_PASSWORD;
        if (IsSet(passwords_.master)) *flags |= HDD_FLAG_MASTER_PASSWORD;
        return EFI_SUCCESS;
    }

    EFI_STATUS Set(uint16_t control, const uint8_t* password, uint16_t) { return Store(control, DigestOf(password)); }

    EFI_STATUS Disable(uint16_t control, const uint8_t* password) {
        return passwords_[control] == DigestOf(password) ? Store(control, {}) : EFI_ACCESS_DENIED;
    }

    EFI_STATUS Unlock(uint16_t control, const uint8_t* password) {
        if (frozen_ || attemptsLeft_ == 0) return EFI_ACCESS_DENIED;
        if (passwords_[control] != DigestOf(password)) {
            if (locked_) --attemptsLeft_;
            return EFI_ACCESS_DENIED;
        }
        locked_ = false;
        if (openBlockIo_) {
            blockIo_ = *std::exchange(openBlockIo_, std::nullopt);
            gBS->ConnectController(disk_, nullptr, nullptr, /*recursive=*/true);
        }
        return EFI_SUCCESS;
    }

    EFI_STATUS Freeze() {
        if (locked_) return EFI_ACCESS_DENIED;
        frozen_ = true;
        return EFI_SUCCESS;
    }

    EFI_STATUS Store(uint16_t control, const Sha256Digest& digest) {
        if (locked_ || frozen_) return EFI_ACCESS_DENIED;
        StoredPasswords changed = passwords_;
        changed[control] = digest;
        const EFI_STATUS status = WriteVariableAs(variable_.c_str(), DriveLockGuid, kVariableNvBs, changed);
        if (!EFI_ERROR(status)) passwords_ = changed;
        return status;
    }

    // The serial number makes the same password look different on every disk.
    Sha256Digest DigestOf(const uint8_t* password) const {
        std::array<uint8_t, sizeof(serial_) + kHddPasswordLength> message;
        std::copy_n(password, kHddPasswordLength, std::ranges::copy(serial_, message.begin()).out);
        const Sha256Digest digest = Sha256(message);
        WipeMemory(message.data(), message.size());
        return digest;
    }

    EFI_HANDLE disk_;
    EFI_BLOCK_IO_PROTOCOL& blockIo_;
    std::optional<EFI_BLOCK_IO_PROTOCOL> openBlockIo_;  // The real members, while the disk is cut off.
    decltype(Identity::serial) serial_;
    std::u16string variable_;
    StoredPasswords passwords_;
    bool locked_;
    bool frozen_ = false;
    size_t attemptsLeft_ = kUnlockAttempts;

    char16_t model_[sizeof(Identity::model) + 1] = {};
    HDD_DEVICE_NAME name_ = {"en-US", model_};
    HDD_SATA_DEVICE device_ = {.name = &name_};
};

void AddLock(EFI_HANDLE disk) {
    auto* info = HandleProtocol<EFI_DISK_INFO_PROTOCOL>(disk);
    auto* blockIo = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(disk);
    if (!blockIo || blockIo->Media->RemovableMedia) return;
    Identity identity{};
    uint32_t size = sizeof(identity);
    if (!FindDevicePathNode<SATA_DEVICE_PATH>(DevicePathFromHandle(disk)) ||
        EFI_ERROR(info->Identify(info, &identity, &size))) {
        return;
    }

    auto lock = std::make_unique<DriveLock>(disk, *blockIo, identity);
    if (EFI_ERROR(InstallProtocol<HddSecurityProtocol>(lock.get(), &disk))) return;
    NotifyOnProtocol(HddPasswordVerifiedProtocol::kGuid, DriveLock::CutOffIfLocked, lock.release());
    InstallProtocol<HddSecurityReadyProtocol>(nullptr, &disk);
}

}  // namespace

void InstallDriveLocks() { std::ranges::for_each(HandlesWith(EFI_DISK_INFO_PROTOCOL::kGuid), AddLock); }

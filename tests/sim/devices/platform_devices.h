// Optional platform services around booting and security. The machine has one only while such an object exists.
#pragma once

#include "platform/uefi/private/ahci_bus.h"
#include "platform/uefi/private/boot_hooks.h"
#include "platform/uefi/private/security_services.h"
#include "tests/sim/machine.h"

namespace sim {

// The platform's hooks into POST and booting.
class SystemHooks : public Component<SystemHooks> {
public:
    explicit SystemHooks(Machine& machine);

    HookPlatformProtocol passwordPolicy{};
    PendingResetProtocol pendingReset{};
    // The folder of a loader that is to run ahead of every option; empty for none.
    std::u16string loaderDirectory;
    // What the platform's own boot answers.
    EFI_STATUS launchStatus = EFI_SUCCESS;

    // Through resets. The calls are "SetupEntered", "BeforeBoot", "AfterBoot" and "Launch".
    size_t keyPolls = 0;
    std::vector<std::string> calls;

private:
    SystemHookProtocolA poll_{};
    SystemHookProtocolB boot_{};
    OsLoaderPathProtocol loader_{};
    BootLaunchHookProtocol launch_{};
};

// The memory below 1 MB, the registers that protect it, and the tables that are copied there.
class LegacyRegion : public Component<LegacyRegion> {
public:
    static constexpr uint64_t kStart = 0xE0000;
    static constexpr uint32_t kSystemConfigurationMsr = 0xC0010010;

    explicit LegacyRegion(Machine& machine);

    const Bytes rsdp = ToBytes("RSD PTR ----------------------------");
    const Bytes smbios = ToBytes("_SM_---------------------------");
    // Of this boot.
    std::vector<LEGACY_REGION_COPY> copies;

private:
    EFI_STATUS Copy(const void* data, size_t alignment, size_t length, LEGACY_REGION_COPY* copy);

    LegacyRegionCopyProtocol protocol_{};
};

// An AHCI controller with one drive, which records the commands that it is sent.
class AhciBus : public Component<AhciBus> {
public:
    explicit AhciBus(Machine& machine);

    alignas(AHCI_LINK) AHCI_DEVICE drive{};
    std::vector<AHCI_COMMAND> commands;

private:
    AhciBusProtocol protocol_{};
};

// The TPM's driver. The chip answers at its address only when it is fitted.
class Tpm {
public:
    Tpm(Machine& machine, bool fitted);

    TpmSetupProtocol defaults{};
};

// Knows the digests that the test gives it; every other one is zero.
class SignatureServices : public Component<SignatureServices> {
public:
    explicit SignatureServices(Machine& machine);

    std::map<Bytes, std::string> hexDigests;

private:
    EFI_STATUS Hash(const EFI_GUID* algorithm, const uint8_t* data, size_t size, uint8_t* digest);

    SignatureServicesProtocol protocol_{};
};

}  // namespace sim

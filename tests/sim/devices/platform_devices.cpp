#include "tests/sim/devices/platform_devices.h"

#include <algorithm>

namespace sim {
namespace {

EFI_STATUS Note(const char* call) {
    SystemHooks::Get().calls.push_back(call);
    return EFI_SUCCESS;
}

template <typename... Protocols>
void InstallAtEveryBoot(Machine& machine, Protocols*... protocols) {
    machine.BeforeImages([=, &machine] { (machine.handles.Install(protocols), ...); });
}

}  // namespace

SystemHooks::SystemHooks(Machine& machine) {
    poll_.Poll = [](auto...) {
        ++Get().keyPolls;
        return EFI_SUCCESS;
    };
    boot_ = {[] { return Note("BeforeBoot"); }, [] { return Note("AfterBoot"); }};
    launch_.Launch = [] {
        Note("Launch");
        return Get().launchStatus;
    };
    loader_.SetupEntered = [] { return Note("SetupEntered"); };
    loader_.ShouldLaunch = [] { return true; };
    loader_.GetRecord = [](OS_LOADER_PATH_RECORD* record) {
        *record = {.enabled = !Get().loaderDirectory.empty()};
        std::ranges::copy(Get().loaderDirectory, record->directory);
        return EFI_SUCCESS;
    };
    InstallAtEveryBoot(machine, &passwordPolicy, &pendingReset, &poll_, &boot_, &loader_, &launch_);
}

LegacyRegion::LegacyRegion(Machine& machine) {
    protocol_.Copy = kService<&LegacyRegion::Copy>;
    machine.tables.AddConfigurationTable(EFI_ACPI_20_TABLE_GUID, rsdp);
    machine.tables.AddConfigurationTable(EFI_SMBIOS_TABLE_GUID, smbios);
    for (const uint32_t msr : {kSystemConfigurationMsr, 0x26Cu, 0x26Du, 0x26Eu, 0x26Fu})
        machine.hardware.msrs[msr] = msr;
    machine.BeforeImages([this] { copies.clear(); });
    InstallAtEveryBoot(machine, &protocol_);
}

EFI_STATUS LegacyRegion::Copy(const void* data, size_t alignment, size_t length, LEGACY_REGION_COPY* copy) {
    const uint64_t free = copies.empty() ? kStart : copies.back().address + copies.back().length;
    copies.push_back({(free + alignment - 1) / alignment * alignment, length});
    Hardware::Get().Poke(copies.back().address, {static_cast<const uint8_t*>(data), length});
    if (copy) *copy = copies.back();
    return EFI_SUCCESS;
}

AhciBus::AhciBus(Machine& machine) {
    protocol_.firstDevice =
        reinterpret_cast<AHCI_LINK*>(reinterpret_cast<uint8_t*>(&drive) + offsetof(AHCI_DEVICE, link));
    protocol_.ExecuteNonDataCommand = [](AHCI_DEVICE* device, const AHCI_COMMAND* command) {
        if (device != &Get().drive) Violation("a command went to a drive that is not on the bus");
        Get().commands.push_back(*command);
        return EFI_SUCCESS;
    };
    InstallAtEveryBoot(machine, &protocol_);
}

Tpm::Tpm(Machine& machine, bool fitted) {
    constexpr uint64_t kAccessRegister = 0xFED40000;
    constexpr uint8_t kValidAndIdle = 0x81;
    if (fitted) machine.hardware.Poke(kAccessRegister, BytesOf(kValidAndIdle));
    InstallAtEveryBoot(machine, &defaults);
}

SignatureServices::SignatureServices(Machine& machine) {
    protocol_.Hash = kService<&SignatureServices::Hash>;
    InstallAtEveryBoot(machine, &protocol_);
}

EFI_STATUS SignatureServices::Hash(const EFI_GUID* algorithm, const uint8_t* data, size_t size, uint8_t* digest) {
    constexpr size_t kDigestSize = 32;
    if (*algorithm != EFI_HASH_ALGORITHM_SHA256_GUID) return EFI_UNSUPPORTED;
    const auto known = hexDigests.find(Bytes(data, data + size));
    for (size_t i = 0; i < kDigestSize; ++i) {
        digest[i] = known == hexDigests.end() ? 0 : std::stoi(known->second.substr(2 * i, 2), nullptr, 16);
    }
    return EFI_SUCCESS;
}

}  // namespace sim

#include "tests/sim/devices/legacy_bios.h"

#include "platform/runtime/byte_writer.h"
#include "tests/sim/firmware/device_paths.h"

namespace sim {
namespace {

constexpr uint16_t kTextSegment = 0xF000;
constexpr uint16_t kTextSpacing = 64;

}  // namespace

LegacyBios::LegacyBios(Machine& machine) : machine_(machine) {
    protocol_.LegacyBoot = kMember<&LegacyBios::LegacyBoot>;
    protocol_.GetBbsInfo = kMember<&LegacyBios::GetBbsInfo>;
    machine.BeforeImages([this] { PowerOn(); });
}

uint16_t LegacyBios::AddDevice(uint16_t type, const std::string& description, Drive* drive) {
    devices_.push_back({type, description, drive});
    return devices_.size() - 1;
}

Bytes LegacyBios::Group(uint32_t type, const std::vector<uint16_t>& devices) {
    return ByteWriter().U32(type).U16(2 + 2 * devices.size()).Bytes(BytesOfRange(devices)).Take();
}

Bytes LegacyBios::OptionPath(uint16_t type) {
    return Path({PathNode(BBS_DEVICE_PATH, BBS_BBS_DP, ByteWriter().U16(type).U16(0).AsciiString("").Take())});
}

void LegacyBios::PowerOn() {
    boots.clear();
    table_.assign(devices_.size(), {});
    for (size_t index = 0; index < devices_.size(); ++index) {
        const Device& device = devices_[index];
        BBS_TABLE& entry = table_[index];
        entry.BootPriority = index == 0 ? BBS_IGNORE_ENTRY : BBS_UNPRIORITIZED_ENTRY;
        entry.DeviceType = device.type;
        entry.DeviceHandle = device.drive ? device.drive->handle : nullptr;
        if (device.description.empty()) continue;
        entry.DescStringSegment = kTextSegment;
        entry.DescStringOffset = index * kTextSpacing;
        machine_.hardware.Poke(kTextSegment * 16 + index * kTextSpacing, BytesOfText(device.description));
    }
    machine_.handles.Install(&protocol_);
}

EFI_STATUS LegacyBios::LegacyBoot(const EFI_DEVICE_PATH_PROTOCOL*, uint32_t, void*) {
    std::vector<uint16_t>& priorities = boots.emplace_back();
    for (const BBS_TABLE& entry : table_) priorities.push_back(+entry.BootPriority);
    if (!EFI_ERROR(bootStatus)) machine_.processor.Halt();
    return bootStatus;
}

EFI_STATUS LegacyBios::GetBbsInfo(uint16_t* hddCount, HDD_INFO** hddInfo, uint16_t* count, BBS_TABLE** table) {
    *hddCount = 0;
    *hddInfo = nullptr;
    *count = table_.size();
    *table = table_.data();
    return EFI_SUCCESS;
}

}  // namespace sim

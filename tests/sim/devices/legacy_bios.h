// A compatibility module with a BBS table. The machine has one only while such an object exists.
#pragma once

#include "platform/uefi/protocols/legacy_bios.h"
#include "tests/sim/machine.h"

namespace sim {

class LegacyBios : public Component<LegacyBios> {
public:
    explicit LegacyBios(Machine& machine);

    // Appends an entry and returns its index. Entry 0 is the floppy drive, which is not there.
    uint16_t AddDevice(uint16_t type, const std::string& description, Drive* drive = nullptr);

    // The bytes of one group of "LegacyDevOrder", and the device path of a legacy boot option.
    static Bytes Group(uint32_t type, const std::vector<uint16_t>& devices);
    static Bytes OptionPath(uint16_t type);

    // While this is no error, a legacy boot never returns.
    EFI_STATUS bootStatus = EFI_SUCCESS;
    // For each LegacyBoot call of this boot, the priorities of all entries.
    std::vector<std::vector<uint16_t>> boots;

private:
    struct Device {
        uint16_t type;
        std::string description;
        Drive* drive;
    };

    void PowerOn();
    EFI_STATUS LegacyBoot(const EFI_DEVICE_PATH_PROTOCOL* option, uint32_t optionsSize, void* options);
    EFI_STATUS GetBbsInfo(uint16_t* hddCount, HDD_INFO** hddInfo, uint16_t* count, BBS_TABLE** table);

    Machine& machine_;
    std::vector<Device> devices_ = {{BBS_FLOPPY, "", nullptr}};
    std::vector<BBS_TABLE> table_;
    EFI_LEGACY_BIOS_PROTOCOL protocol_{};
};

}  // namespace sim

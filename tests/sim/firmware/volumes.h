// Firmware volumes behind Firmware Volume 2: the one that the build makes, and those that tests put together.
#pragma once

#include "platform/uefi/protocols/firmware_volume.h"
#include "tests/sim/component.h"

namespace sim {

class Volume {
public:
    struct Section {
        EFI_SECTION_TYPE type;
        Bytes data;
    };
    struct File {
        EFI_GUID name;
        EFI_FV_FILETYPE type;
        std::vector<Section> sections;
    };

    Volume() = default;
    Volume(const Volume&) = delete;
    static std::vector<File> Parse(ByteSpan image);

    File* Find(const EFI_GUID& name);
    // Adds a file of one section, in place of any with that name.
    void Put(const EFI_GUID& name, Bytes data, EFI_SECTION_TYPE type = EFI_SECTION_RAW);
    void Remove(const EFI_GUID& name);
    const Bytes* FindSection(const EFI_GUID& name, EFI_SECTION_TYPE type, size_t instance = 0);

    std::vector<File> files;
    size_t reads = 0;
    // The file of each section read, in order.
    std::vector<EFI_GUID> sectionsRead;
    EFI_HANDLE handle = nullptr;

    void PowerOn(uint32_t number);

private:
    EFI_STATUS ReadFile(const EFI_GUID* name, void** buffer, size_t* size, EFI_FV_FILETYPE* type, uint32_t* attributes,
                        uint32_t* authentication);
    EFI_STATUS ReadSection(const EFI_GUID* name, EFI_SECTION_TYPE type, size_t instance, void** buffer, size_t* size,
                           uint32_t* authentication);
    EFI_STATUS GetNextFile(void* key, EFI_FV_FILETYPE* type, EFI_GUID* name, uint32_t* attributes, size_t* size);

    Instance<EFI_FIRMWARE_VOLUME2_PROTOCOL, Volume> protocol_{this};
};

}  // namespace sim

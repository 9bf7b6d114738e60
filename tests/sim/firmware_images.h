// Builds firmware images and update files piece by piece, so that tests can also build wrong ones.
#pragma once

#include "platform/uefi/firmware_file.h"
#include "tests/sim/component.h"

namespace sim {

Bytes Section(EFI_SECTION_TYPE type, const Bytes& body);
Bytes CompressionSection(uint8_t compression, const Bytes& packed);
// Packed by xz.
Bytes LzmaSection(const Bytes& sections);
Bytes FirmwareFile(const EFI_GUID& name, EFI_FV_FILETYPE type, const std::vector<Bytes>& sections);
// A whole number of 4 KB blocks.
Bytes FirmwareVolume(const std::vector<Bytes>& files);
// The volume behind the board's header.
Bytes UpdateFile(const Bytes& volume, const std::string& model);
// A volume whose flash driver lies in an LZMA section of a nested volume.
Bytes VolumeWithFlashDriver(const Bytes& program);

// `xz --format=lzma` with further options, and with the size filled in.
Bytes LzmaCompress(const Bytes& data, const std::string& options = {});

// The Decompress protocol, for a stand-in format: the bytes in reverse order.
void InstallDecompress();

}  // namespace sim

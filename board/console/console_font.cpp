#include "board/console/console_font.h"

#include "board/volume_files.h"
#include "platform/runtime/byte_reader.h"
#include "platform/runtime/firmware_volume.h"
#include "platform/runtime/services.h"
#include "platform/uefi/protocols/hii_database.h"

void InstallConsoleFont() {
    auto* database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
    const PoolBuffer font = ReadFirmwareSection(ConsoleFontFileGuid);
    if (!database || font.empty()) return;

    // The database copies the list and trusts its length.
    ByteReader in(font.data(), font.size());
    const auto header = in.Read<EFI_HII_PACKAGE_LIST_HEADER>();
    if (in.Overran() || header.PackageLength != font.size()) return;
    EFI_HII_HANDLE handle;
    database->NewPackageList(database, reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(font.data()), gImageHandle,
                             &handle);
}

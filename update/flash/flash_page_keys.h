// The keys of the flash utility's page, in the order of its table: other firmware of the board and the tests know the
// items by them.
#pragma once

#include <cstdint>

enum FLASH_PAGE_KEY : uint32_t {
    kFlashRoot = 0xAB000,
    kFlashBackground,
    kFlashLogo,
    kFlashTitleStrip,
    kFlashTitle,
    kFlashIcon,
    kFlashHeading,
    kFlashRunningModel,
    kFlashRunningVersion,
    kFlashRunningDate,
    kFlashPath,
    kFlashDriveHeading,
    kFlashFolderHeading,
    kFlashInternetBox,
    kFlashInternetStatus,
    kFlashInternetRule,
    kFlashStorageBox,
    kFlashStorageIcon,
    kFlashStorageHeading,
    kFlashDriveBox,
    kFlashFolderBox,
    kFlashDriveList,
    kFlashFileList,
    kFlashFileBox,
    kFlashFileIcon,
    kFlashFileHeading,
    kFlashFileModel,
    kFlashFileVersion,
    kFlashFileDate,
    kFlashHelpBox,
    kFlashHelpIcon,
    kFlashHelpHeading,
    kFlashHelpText,
    kFlashStatus,
    kFlashBar,
    kFlashExitBox,
    kFlashExitButton,
};
static_assert(kFlashExitButton == 0xAB024, "the table has 37 rows");

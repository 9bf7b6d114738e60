#include "gui/setup/easy/boot_rows.h"

#include "engine/boot/options/boot_options.h"
#include "gui/setup/theme.h"
#include "platform/runtime/device_path.h"
#include "platform/runtime/load_option.h"
#include "platform/uefi/protocols/legacy_bios.h"

namespace {

constexpr int32_t kIconSize = 28;
constexpr int32_t kGripWidth = 12;
constexpr int32_t kGap = 10;

PICTURE_ID PictureOf(BOOT_ICON icon) {
    switch (icon) {
    case BOOT_ICON_FLOPPY: return PICTURE_BOOT_FLOPPY;
    case BOOT_ICON_OPTICAL: return PICTURE_BOOT_OPTICAL;
    case BOOT_ICON_USB: return PICTURE_BOOT_USB;
    default: return PICTURE_BOOT_DISK;
    }
}

}  // namespace

BOOT_ICON BootOptionIconIndex(uint16_t number) {
    const BOOT_OPTION_ENTRY* option = FindBootOption(number);
    if (!option) return BOOT_ICON_DISK;
    if (!option->IsLegacy()) {
        const bool isDisc = option->Path()->Type == MEDIA_DEVICE_PATH && option->Path()->SubType == MEDIA_CDROM_DP;
        return isDisc ? BOOT_ICON_OPTICAL : BOOT_ICON_DISK;
    }
    switch (option->BbsDeviceType()) {
    case BBS_FLOPPY: return BOOT_ICON_FLOPPY;
    case BBS_CDROM: return BOOT_ICON_OPTICAL;
    case BBS_USB: return BOOT_ICON_USB;
    default: return BOOT_ICON_DISK;
    }
}

void AppendBootRow(GUI_ITEM& panel, uint16_t number, int32_t width, int32_t height, int32_t fontSize) {
    constexpr int32_t kTextX = kGap + kIconSize + kGap;
    const int32_t gripX = width - kGap - kGripWidth;
    const BOOT_OPTION_ENTRY* option = FindBootOption(number);

    GUI_ITEM& row = AppendItem(panel, Card({}).Tag(number), Size(width, height));
    AppendItem(row, Picture(PictureOf(BootOptionIconIndex(number))),
               Box(kGap, (height - kIconSize) / 2, kIconSize, kIconSize));
    AppendItem(row, Line(), {Box(kTextX, 2, gripX - kTextX - kGap, height - 4), FontSize(fontSize)}).own.text =
        option ? GetBootOptionName(*option) : BootOptionVariableName(number);
    AppendItem(row, Picture(PICTURE_GRIP), Box(gripX, height / 2 - 9, kGripWidth, 18));
}

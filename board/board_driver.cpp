// The board driver: supplies what the setup driver expects of a platform.
#include "board/boot_manager/boot_manager.h"
#include "board/console/console_font.h"
#include "board/console/pointer.h"
#include "board/drives/drive_locks.h"
#include "board/fans/fan_controller.h"
#include "board/flash/flash_driver.h"
#include "board/forms/forms.h"
#include "board/health/sensor_hub.h"
#include "board/identity/version_info.h"
#include "board/keypad/keypad.h"
#include "board/network/ip4_config.h"
#include "board/resources/image_set.h"
#include "board/sensors/sensors.h"
#include "platform/runtime/services.h"

EFI_STATUS ImageMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
    InstallBootManager();
    InstallPointer();
    InstallConsoleFont();
    InstallKeypad();
    InstallImageResources();
    InstallBoardIdentity();
    InstallVersionInfo();
    InstallFlashDriver();
    InstallIp4Config();
    InstallDriveLocks();
    InstallSensorHubDriver();
    InstallSensors();
    const EFI_STATUS status = InstallForms();
    InstallFanController();
    return status;
}

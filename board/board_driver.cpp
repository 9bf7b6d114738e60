// The board driver: supplies what the setup driver expects of a platform.
#include "board/boot_manager/boot_manager.h"
#include "board/console/pointer.h"
#include "board/fans/fan_controller.h"
#include "board/flash/flash_driver.h"
#include "board/forms/forms.h"
#include "board/resources/image_set.h"
#include "platform/runtime/services.h"
#include "board/sensors/sensors.h"

EFI_STATUS ImageMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
    InstallBootManager();
    InstallPointer();
    InstallImageResources();
    InstallBoardIdentity();
    InstallFlashDriver();
    InstallSensors();
    const EFI_STATUS status = InstallForms();
    InstallFanController();
    return status;
}

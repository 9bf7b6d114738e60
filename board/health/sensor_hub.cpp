#include "board/health/sensor_hub.h"

#include "board/forms/form_packages.h"
#include "board/forms/form_symbols.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/protocols/component_name.h"
#include "platform/uefi/protocols/driver_health.h"

namespace {

// Marks the hub's handle, and is the vendor of its variable.
constexpr EFI_GUID kSensorHubGuid = "7D42C9B1-0E58-4A6F-9C37-B5A1E8604F2D"_guid;
// It holds the time of the calibration.
constexpr char16_t kCalibration[] = u"SensorHubCalibration";

EFI_HANDLE gHub = nullptr;

bool IsHub(EFI_HANDLE controller, EFI_HANDLE child) { return controller == gHub && !child; }

EFI_DRIVER_HEALTH_HII_MESSAGE* NewMessageList(EFI_STRING_ID text) {
    const EFI_DRIVER_HEALTH_HII_MESSAGE list[] = {{FormPackagesHandle(), text, 0}, {}};
    return reinterpret_cast<EFI_DRIVER_HEALTH_HII_MESSAGE*>(PoolBuffer::Copy(BytesOf(list)).Release());
}

// Without a controller the question is about all that the driver manages.
EFI_STATUS GetHealthStatus(EFI_DRIVER_HEALTH_PROTOCOL*, EFI_HANDLE controller, EFI_HANDLE child,
                           EFI_DRIVER_HEALTH_STATUS* status, EFI_DRIVER_HEALTH_HII_MESSAGE** messages,
                           EFI_HII_HANDLE* form) {
    if (controller && !IsHub(controller, child)) return EFI_UNSUPPORTED;
    const bool calibrated = VariableExists(kCalibration, kSensorHubGuid);
    *status = calibrated ? EfiDriverHealthStatusHealthy : EfiDriverHealthStatusRepairRequired;
    if (messages) *messages = NewMessageList(calibrated ? forms::STR_HUB_CALIBRATED : forms::STR_HUB_NOT_CALIBRATED);
    if (form) *form = nullptr;
    return EFI_SUCCESS;
}

EFI_STATUS Repair(EFI_DRIVER_HEALTH_PROTOCOL*, EFI_HANDLE controller, EFI_HANDLE child,
                  EFI_DRIVER_HEALTH_REPAIR_NOTIFY) {
    if (!IsHub(controller, child)) return EFI_UNSUPPORTED;
    EFI_TIME now{};
    gRT->GetTime(&now, nullptr);
    return WriteVariableAs(kCalibration, kSensorHubGuid, kVariableNvBs, now);
}

EFI_STATUS GetDriverName(EFI_COMPONENT_NAME2_PROTOCOL*, const char*, const char16_t** name) {
    *name = u"Sensor Hub Driver";
    return EFI_SUCCESS;
}

EFI_STATUS GetControllerName(EFI_COMPONENT_NAME2_PROTOCOL*, EFI_HANDLE controller, EFI_HANDLE child, const char*,
                             const char16_t** name) {
    if (!IsHub(controller, child)) return EFI_UNSUPPORTED;
    *name = u"On-board Sensor Hub";
    return EFI_SUCCESS;
}

EFI_DRIVER_HEALTH_PROTOCOL gHealth = {GetHealthStatus, Repair};
EFI_COMPONENT_NAME2_PROTOCOL gNames = {GetDriverName, GetControllerName, "en-US"};

}  // namespace

void InstallSensorHubDriver() {
    if (EFI_ERROR(gBS->InstallProtocolInterface(&gHub, &kSensorHubGuid, EFI_NATIVE_INTERFACE, nullptr))) return;
    EFI_HANDLE driver = nullptr;
    InstallProtocol(&gNames, &driver);
    InstallProtocol(&gHealth, &driver);
}

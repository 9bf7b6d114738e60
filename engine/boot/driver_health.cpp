#include "engine/boot/driver_health.h"

#include <algorithm>

#include "engine/boot/boot_ui_services.h"
#include "engine/boot/options/boot_paths.h"
#include "engine/core/hii_strings.h"
#include "engine/core/setup_tables.h"
#include "engine/core/variable_cache.h"
#include "platform/runtime/print.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/boot_variables.h"
#include "platform/uefi/protocols/component_name.h"
#include "platform/uefi/protocols/driver_health.h"
#include "platform/uefi/protocols/form_browser.h"
#include "resources/string_ids.h"

namespace {

// By state.
constexpr EFI_STRING_ID kStateTexts[] = {
    STR_HEALTH_HEALTHY, STR_HEALTH_REPAIR_REQUIRED,    STR_HEALTH_CONFIGURATION_REQUIRED,
    STR_HEALTH_FAILED,  STR_HEALTH_RECONNECT_REQUIRED, STR_HEALTH_REBOOT_REQUIRED,
};

struct DRIVER_HEALTH_ITEM {
    EFI_HANDLE controller;
    EFI_HANDLE child;  // Null for the controller itself.
    EFI_DRIVER_HEALTH_STATUS state;
};

EFI_HANDLE gSelectedDriver = nullptr;
std::vector<DRIVER_HEALTH_ITEM> gItems;

EFI_HANDLE NthDriver(size_t index) {
    const std::vector<EFI_HANDLE> drivers = HandlesWith(EFI_DRIVER_HEALTH_PROTOCOL::kGuid);
    return index < drivers.size() ? drivers[index] : nullptr;
}

// Looked up for every use: a reconnect may take the interface away.
EFI_DRIVER_HEALTH_PROTOCOL* HealthOf(EFI_HANDLE driver) {
    return driver ? HandleProtocol<EFI_DRIVER_HEALTH_PROTOCOL>(driver) : nullptr;
}

// Nothing also for a state that is not one of the known ones.
std::optional<EFI_DRIVER_HEALTH_STATUS> ReadState(EFI_DRIVER_HEALTH_PROTOCOL* health, EFI_HANDLE controller,
                                                  EFI_HANDLE child, EFI_DRIVER_HEALTH_HII_MESSAGE** messages = nullptr,
                                                  EFI_HII_HANDLE* form = nullptr) {
    EFI_DRIVER_HEALTH_STATUS state{};
    if (!health || EFI_ERROR(health->GetHealthStatus(health, controller, child, &state, messages, form))) {
        return std::nullopt;
    }
    return state < std::size(kStateTexts) ? std::optional(state) : std::nullopt;
}

std::u16string WithState(const std::u16string& name, std::optional<EFI_DRIVER_HEALTH_STATUS> state) {
    return state ? Format(u"%s     %s", name, SetupText(kStateTexts[*state])) : name;
}

std::optional<std::u16string> DriverName(EFI_HANDLE driver) {
    auto* names = HandleProtocol<EFI_COMPONENT_NAME2_PROTOCOL>(driver);
    if (!names || !names->SupportedLanguages) return std::nullopt;
    const std::string_view languages = names->SupportedLanguages;
    const std::string first(languages.substr(0, languages.find(';')));
    const char16_t* name = nullptr;
    if (EFI_ERROR(names->GetDriverName(names, first.c_str(), &name)) || !name) return std::nullopt;
    return name;
}

std::u16string ItemName(const DRIVER_HEALTH_ITEM& item) {
    auto* names = HandleProtocol<EFI_COMPONENT_NAME2_PROTOCOL>(gSelectedDriver);
    const char16_t* name = nullptr;
    if (names &&
        !EFI_ERROR(names->GetControllerName(names, item.controller, item.child, names->SupportedLanguages, &name)) &&
        name) {
        return name;
    }
    return Format(SetupText(STR_HEALTH_CONTROLLER), item.controller, item.child);
}

// Only what the driver answers for is listed.
void AddDriverHealthItem(EFI_DRIVER_HEALTH_PROTOCOL* health, EFI_HANDLE controller, EFI_HANDLE child) {
    if (const auto state = ReadState(health, controller, child)) gItems.push_back({controller, child, *state});
}

void BuildDriverHealthList(size_t driverIndex) {
    gItems.clear();
    gSelectedDriver = NthDriver(driverIndex);
    EFI_DRIVER_HEALTH_PROTOCOL* health = HealthOf(gSelectedDriver);
    if (!health) return;

    const std::vector<EFI_HANDLE> handles = EveryHandle();
    for (EFI_HANDLE controller : handles) {
        AddDriverHealthItem(health, controller, nullptr);
        for (EFI_HANDLE child : handles) AddDriverHealthItem(health, controller, child);
    }
}

uint8_t ShowHealthBox(const std::u16string& text, uint8_t type) {
    uint8_t selection = MSGBOX_NO_SELECTION;
    gBootUiServices.ShowMessageBox(SetupText(STR_DRIVER_HEALTH).c_str(), text.c_str(), type, &selection);
    return selection;
}

bool Confirm(EFI_STRING_ID question) { return ShowHealthBox(SetupText(question), MSGBOX_TYPE_OK_CANCEL) == 0; }

void ShowDriverHealthMessages(const EFI_DRIVER_HEALTH_HII_MESSAGE* messages) {
    constexpr size_t kMostMessages = 15;
    std::u16string text;
    for (size_t i = 0; messages && i < kMostMessages && messages[i].HiiHandle; ++i) {
        if (messages[i].StringId != kNoString) text += HiiText(messages[i].HiiHandle, messages[i].StringId) + u'\n';
    }
    if (!text.empty()) ShowHealthBox(text, MSGBOX_TYPE_OK);
}

void LinkToForm(CONTROL_INFO& link, EFI_HII_HANDLE form) {
    const auto page = std::ranges::find(Pages(), form, &PAGE_INFO::hiiHandle);
    if (page == Pages().end()) return;
    link.destinationPageIndex = (*page)->pageIndex;
    (*page)->flags &= ~PAGE_FLAG_HIDDEN;
    (*page)->parentPageIndex = link.pageIndex;
}

void ReportState(EFI_DRIVER_HEALTH_PROTOCOL* health, DRIVER_HEALTH_ITEM& item, CONTROL_INFO* link) {
    EFI_DRIVER_HEALTH_HII_MESSAGE* messages = nullptr;
    EFI_HII_HANDLE form = nullptr;
    const auto state = ReadState(health, item.controller, item.child, &messages, &form);
    if (!state) return;
    item.state = *state;
    ShowDriverHealthMessages(PoolPtr<EFI_DRIVER_HEALTH_HII_MESSAGE>(messages).get());
    if (state == EfiDriverHealthStatusConfigurationRequired && form && link) LinkToForm(*link, form);
}

void RepairAllAndReset(EFI_DRIVER_HEALTH_PROTOCOL* health) {
    for (const DRIVER_HEALTH_ITEM& item : std::exchange(gItems, {})) {
        if (item.state == EfiDriverHealthStatusRepairRequired)
            health->Repair(health, item.controller, item.child, nullptr);
    }
    gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
}

// Whether the drivers that hold the handle's protocols lead, directly or through others, to the device.
bool IsHandleOpenedFor(EFI_HANDLE handle, EFI_HANDLE device, std::vector<EFI_HANDLE>& visited) {
    constexpr uint32_t kManagingOpens = EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER | EFI_OPEN_PROTOCOL_BY_DRIVER;
    if (std::ranges::count(visited, handle) != 0) return false;
    visited.push_back(handle);
    for (const EFI_GUID& protocol : ProtocolsOnHandle(handle)) {
        for (const EFI_OPEN_PROTOCOL_INFORMATION_ENTRY& open : ProtocolOpeners(handle, protocol)) {
            if ((open.Attributes & kManagingOpens) == 0) continue;
            if (open.AgentHandle == device || open.ControllerHandle == device) return true;
            if (IsHandleOpenedFor(open.AgentHandle, device, visited)) return true;
        }
    }
    return false;
}

bool IsControllerOfHealthDriver(EFI_HANDLE device) {
    std::vector<EFI_HANDLE> visited;
    return std::ranges::any_of(HandlesWith(EFI_DRIVER_HEALTH_PROTOCOL::kGuid),
                               [&](EFI_HANDLE driver) { return IsHandleOpenedFor(driver, device, visited); });
}

}  // namespace

std::optional<std::u16string> GetDriverHealthItemText(size_t driverIndex) {
    EFI_HANDLE driver = NthDriver(driverIndex);
    if (!driver) return std::nullopt;
    const auto state = ReadState(HealthOf(driver), nullptr, nullptr);
    if (const std::optional<std::u16string> name = DriverName(driver)) return WithState(*name, state);
    if (const auto* path = DevicePathFromHandle(driver)) return WithState(DevicePathToText(path), state);
    return Format(SetupText(STR_HEALTH_DRIVER_AT_HANDLE), driver);
}

EFI_STATUS RefreshDriverHealthCount(size_t driverIndex) {
    BuildDriverHealthList(driverIndex);
    constexpr char16_t kName[] = u"DrvHealthCtrlCnt";
    const EFI_STATUS status = WriteVariableAs(kName, DrvHealthCtrlCntGuid, kVariableBs, uint64_t{gItems.size()});
    // The page makes as many rows as the working cache says.
    if (const auto index = FindNamedVariable(kName, DrvHealthCtrlCntGuid)) RefreshVariable(*index);
    return status;
}

std::optional<std::u16string> GetControllerNameText(size_t itemIndex) {
    if (itemIndex >= gItems.size()) return std::nullopt;
    DRIVER_HEALTH_ITEM& item = gItems[itemIndex];
    const auto state = ReadState(HealthOf(gSelectedDriver), item.controller, item.child);
    if (!state) return std::nullopt;
    item.state = *state;
    return WithState(ItemName(item), state);
}

void ProcessDriverHealthItem(CONTROL_INFO* link, size_t itemIndex) {
    EFI_DRIVER_HEALTH_PROTOCOL* health = HealthOf(gSelectedDriver);
    if (!health || itemIndex >= gItems.size()) return;
    DRIVER_HEALTH_ITEM& item = gItems[itemIndex];
    switch (item.state) {
    case EfiDriverHealthStatusRepairRequired:
        if (!EFI_ERROR(health->Repair(health, item.controller, item.child, nullptr))) ReportState(health, item, link);
        break;
    case EfiDriverHealthStatusReconnectRequired:
        if (!Confirm(STR_CONFIRM_RECONNECT)) break;
        gBS->DisconnectController(item.controller, nullptr, nullptr);
        gBS->ConnectController(item.controller, nullptr, nullptr, /*recursive=*/true);
        break;
    case EfiDriverHealthStatusRebootRequired:
        if (Confirm(STR_CONFIRM_REBOOT)) RepairAllAndReset(health);
        break;
    default: ReportState(health, item, link); break;
    }
}

EFI_STATUS CheckBootDeviceHealth(const EFI_DEVICE_PATH_PROTOCOL* path) {
    EFI_HANDLE device = LocateDevice(EFI_DEVICE_PATH_PROTOCOL::kGuid, path);
    if (!device) return EFI_NOT_FOUND;
    if (!IsControllerOfHealthDriver(device)) return EFI_UNSUPPORTED;

    EFI_DRIVER_HEALTH_PROTOCOL* health = HealthOf(device);
    const auto state = ReadState(health, device, nullptr);
    if (!state || !LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>()) return EFI_UNSUPPORTED;
    if (state == EfiDriverHealthStatusRepairRequired && EFI_ERROR(health->Repair(health, device, nullptr, nullptr))) {
        return EFI_UNSUPPORTED;
    }
    return ReadState(health, device, nullptr) == EfiDriverHealthStatusHealthy ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

#include "platform/runtime/command_variables.h"

#include <algorithm>

#include "platform/runtime/variables.h"
#include "platform/uefi/private/boot_flow.h"
#include "platform/uefi/private/boot_hooks.h"
#include "platform/uefi/private/boot_variables.h"
#include "platform/uefi/private/flash.h"
#include "platform/uefi/private/hdd_security.h"
#include "platform/uefi/private/password_record.h"
#include "platform/uefi/private/security_services.h"
#include "platform/uefi/private/setup_variable.h"
#include "platform/uefi/private/variable_indexes.h"

namespace {

constexpr CommandVariable kCommandVariables[] = {
    // The boot flow: what this boot does.
    {u"BootFlow", &BootFlowGuid, kVariableBs},
    {u"TPMBootFlow", &TpmBootFlowGuid, kVariableBs},
    {u"EnterYvUpdate", &EnterYvUpdateGuid, kVariableNvBs},
    {u"BbsPopupCalled", &BootMenuStateGuid, kVariableBs},
    {u"Exitflag", &ExitFlagGuid, kVariableBs},
    // The access level that the password prompt granted.
    {u"SystemAccess", &SystemAccessGuid, kVariableBs},
    // Counts and lists that the boot pages and their conditions read.
    {u"BootManager", &DisabledDevsGuid, kVariableBs},
    {u"DisabledDevs", &DisabledDevsGuid, kVariableNvBs},
    {u"DriverManager", &DriverManagerGuid, kVariableBs},
    {u"BootNowCount", &BootNowCountGuid, kVariableBs},
    {u"LegacyDev", &LegacyDevOrderGuid, kVariableBs},
    {u"LegacyGroup", &LegacyDevOrderGuid, kVariableBs},
    {u"DefaultBootOrder", &DefaultBootOrderGuid, kVariableBs},
    {u"DynamicPageCount", &DynamicPageGuid, kVariableBs},
    {u"DrvHealthCtrlCnt", &DrvHealthCtrlCntGuid, kVariableBs},
    {u"IDESecDev", &IdeSecDevGuid, kVariableBs},
    {u"SecureVarPresent", &SecureBootSetupGuid, kVariableBs},
    // What the platform or a factory tool leaves for the firmware: a forced password prompt, the update server and
    // capsule, the orders that loading the defaults gives, the TPM's banks, a forced CSM.
    {u"CheckUserPSW", &CheckUserPswGuid, kVariableNvBs},
    {u"FTMActiveFlag", &GuiVariableGuid, kVariableNvBs},
    {u"FwUpdCapGuid", &FwUpdCapVariableGuid, kVariableNvBs},
    {u"DefaultDriverOrder", &DefaultDriverOrderGuid, kVariableBs},
    {u"DefaultLegacyDevOrder", &DefaultLegacyDevOrderGuid, kVariableBs},
    {u"PCRBitmap", &PcrBitmapGuid, kVariableNvBs},
    {u"ForceCsmEnable", &SetupVariableGuid, kVariableNvBs},
    // The board's drive passwords: one planted on a drive without a password would lock it.
    {kDriveLockRecordPrefix, &DriveLockGuid, kVariableNvBs, /*isPrefix=*/true},
};

bool NameMatches(const CommandVariable& variable, const char16_t* name) {
    const char16_t* expected = variable.name;
    while (*expected != 0 && *expected == *name) ++expected, ++name;
    return *expected == 0 && (variable.isPrefix || *name == 0);
}

}  // namespace

std::span<const CommandVariable> CommandVariables() { return kCommandVariables; }

const CommandVariable* FindCommandVariable(const char16_t* name, const EFI_GUID& vendor) {
    const auto found = std::ranges::find_if(kCommandVariables, [&](const CommandVariable& variable) {
        return *variable.vendor == vendor && NameMatches(variable, name);
    });
    return found == std::end(kCommandVariables) ? nullptr : found;
}

bool AcceptVariableAttributes(const char16_t* name, const EFI_GUID& vendor, uint32_t attributes) {
    const CommandVariable* variable = FindCommandVariable(name, vendor);
    if (variable == nullptr || variable->attributes == attributes) return true;
    DeleteVariable(name, vendor);
    return false;
}

void DropPlantedCommandVariables() {
    // Reading is what checks them.
    for (const CommandVariable& variable : kCommandVariables) ReadVariable(variable.name, *variable.vendor);
}

#include "update/internet/network_settings.h"

#include "gui/setup/popups/message_box.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/boot_flow.h"
#include "platform/uefi/private/network_stack.h"
#include "platform/uefi/private/setup_variable.h"
#include "resources/string_ids.h"
#include "update/flash/flashing.h"

namespace {

// A variable that goes back with the length and the attributes that it was read with, and only if it was read.
template <typename Record>
class StoredRecord {
public:
    Record* Get() { return bytes_.As<Record>(); }
    bool Write() const { return !EFI_ERROR(WriteVariable(Record::kName, Record::kGuid, attributes_, bytes_.Bytes())); }

private:
    uint32_t attributes_ = 0;
    PoolBuffer bytes_ = ReadVariable(Record::kName, Record::kGuid, &attributes_);
};

// While the CSM is on, the card needs its UEFI option ROM.
bool AllowsUefiNetwork(const SETUP_DATA* setup) {
    return !setup || setup->networkRomPolicy == kRomPolicyUefi || setup->csmMode != kCsmEnabled;
}

bool SwitchNetworkOn(StoredRecord<NETWORK_STACK_SETTINGS>& stack, StoredRecord<SETUP_DATA>& setup) {
    if (!stack.Get()) return false;
    stack.Get()->enabled = 1;
    if (!stack.Write()) return false;
    if (!setup.Get()) return true;
    setup.Get()->networkRomPolicy = kRomPolicyUefi;
    return setup.Write();
}

}  // namespace

bool EnableNetworkForUpdate() {
    StoredRecord<NETWORK_STACK_SETTINGS> stack;
    StoredRecord<SETUP_DATA> setup;
    if (stack.Get() && stack.Get()->enabled == 1 && AllowsUefiNetwork(setup.Get())) return true;
    if (MessageBoxIds(STR_UPDATE_TITLE, STR_ENABLE_NETWORK, MSGBOX_TYPE_YES_NO) != kFirstButton) return false;

    if (SwitchNetworkOn(stack, setup)) {
        WriteVariableAs<uint8_t>(u"EnterYvUpdate", EnterYvUpdateGuid, kVariableNvBs, 1);
        ColdReset();
    }
    MessageBoxIds(STR_ERROR, STR_SAVE_FAILED, MSGBOX_TYPE_OK);
    return false;
}

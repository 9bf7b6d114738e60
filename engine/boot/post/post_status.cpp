#include "engine/boot/post/post_status.h"

#include <array>

#include "engine/boot/boot_flow.h"
#include "engine/boot/platform/stored_setup.h"
#include "engine/boot/post/bgrt.h"
#include "engine/textui/screen_buffer.h"
#include "platform/runtime/services.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/post_status.h"

namespace {

void Acknowledge(PostStatusProtocol& status, const SETUP_DATA& setup) {
    if (ReadBootFlow() != BOOT_FLOW_PLATFORM_BOOT) {
        status.Acknowledge();
        return;
    }
    if (setup.fastBoot != 0 && setup.fastBootDevices != kFastBootAllDevices) status.Acknowledge();
    status.error = 0;
}

bool NeedsAnswer(PostStatusProtocol& status, const SETUP_DATA& setup) {
    const auto* checker = LocateProtocol<PostStatusCheckProtocol>();
    if (!checker || checker->Check(&status) != EFI_SUCCESS) return false;
    return status.error == 1 || status.fatalError == 1 ||
           (setup.postNoticePending == 1 && setup.postNotice == kPostNoticeNeedsAnswer);
}

void ClearCmosFailure() {
    auto flags = ReadVariableAs<std::array<uint8_t, 2>>(u"CMOSfailflag", CmosFailFlagGuid);
    if (!flags || flags->back() != 1) return;
    flags->back() = 0;
    WriteVariableAs(u"CMOSfailflag", CmosFailFlagGuid, kVariableNvBsRt, *flags);
}

}  // namespace

void CheckPostStatus() {
    auto* status = LocateProtocol<PostStatusProtocol>();
    if (!status) return;
    const SETUP_DATA setup = ReadStoredSetup().value_or(SETUP_DATA{});
    Acknowledge(*status, setup);
    if (!NeedsAnswer(*status, setup)) return;

    ClearGraphicsScreen();
    UpdateBgrtStatus();
    uint8_t answer = 0;
    if (status->Query(&answer) == POST_STATUS_ENTER_SETUP || answer == 1) {
        gEnterSetup = true;
        gBootFlowRequest = BOOT_FLOW_NORMAL;
        WriteBootFlow(BOOT_FLOW_NORMAL);
    }
    ClearCmosFailure();
}
